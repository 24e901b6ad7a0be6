/*
 * Looks up each sound by name in the game's resources and checks its header, its length and that
 * it can be heard.
 */
#include "game/game_resources.h"

#include "game/layer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

// Every sound the game plays is compiled in as a playable 16-bit PCM WAV file.
TEST(GameSoundFiles, EveryNameDecodes)
{
    const GameResources resources;
    for (const QString& name : {u"music_battle"_s, u"button"_s, u"not_enough_gold"_s, u"spawn"_s, u"snowball_throw"_s,
             u"melee_hit"_s, u"heavy_hit"_s, u"shot_hit"_s, u"igloo_hit"_s, u"turret_fire"_s, u"santa_unit_death"_s,
             u"krampus_unit_death"_s, u"coin"_s, u"evolve"_s, u"special_1"_s, u"special_2"_s, u"special_3"_s,
             u"special_4"_s, u"special_5"_s, u"victory"_s, u"defeat"_s}) {
        const auto path = resources.path(u"sounds"_s, name + u".wav"_s);
        ASSERT_TRUE(path) << name.toStdString();
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Checked before the fixed offsets below are read; the header alone takes 44 bytes.
        ASSERT_GT(bytes.size(), 44);
        EXPECT_EQ(bytes.left(4), "RIFF");
        EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        EXPECT_EQ(qFromLittleEndian<quint16>(data + 20), 1); // PCM
        EXPECT_EQ(qFromLittleEndian<quint16>(data + 22), 1); // mono
        EXPECT_EQ(qFromLittleEndian<quint16>(data + 34), 16);
        EXPECT_EQ(bytes.mid(36, 4), "data");
        // This is a length in bytes. At two bytes a sample, 1000 samples give 2000 here and a file
        // of 2044, so nothing may follow the data.
        const auto samples = qFromLittleEndian<quint32>(data + 40);
        EXPECT_EQ(qsizetype(samples) + 44, bytes.size());
        // Not silent.
        qint16 loudest = 0;
        // Steps over the header two bytes at a time and stops before a lone last byte.
        for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
            loudest = std::max<qint16>(loudest, qint16(std::abs(qFromLittleEndian<qint16>(data + i))));
        // About a tenth of the 16-bit range, so faint noise does not pass as a sound.
        EXPECT_GT(loudest, 3000) << name.toStdString();
    }
}

} // namespace
} // namespace nivola::game
