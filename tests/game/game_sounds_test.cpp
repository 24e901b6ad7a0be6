/*
 * Tests GameSounds against fake players, then the health bar and the search label on their own.
 * The fixture puts empty sound files in a temporary folder, and GameSounds asks FakeOutput for a
 * player for each sound it finds there. Every FakePlayer writes its calls and its playing flag
 * into storage the output owns, so a test reads the counts by index without holding a player. Time
 * moves only when a test advances the manual clock, which makes the gaps between asks exact.
 */
#include "game/game_resources.h"
#include "game/game_sounds.h"
#include "game/health_bar.h"

#include "game/layer.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

// Owned by FakeOutput and not by the player, so the counts can still be read once GameSounds has
// let the player go.
struct Heard {
    int plays = 0;
    int rewinds = 0;
    int pauses = 0;
    int stops = 0;
};

class FakePlayer final : public SoundPlayer {
public:
    FakePlayer(Heard& heard, bool& playing)
        : m_heard(heard)
        , m_playing(playing)
    {
    }
    bool isPlaying() const override { return m_playing; }
    void play() override
    {
        ++m_heard.plays;
        m_playing = true;
    }
    void pause() override
    {
        ++m_heard.pauses;
        m_playing = false;
    }
    void stop() override
    {
        ++m_heard.stops;
        m_playing = false;
    }
    void rewind() override { ++m_heard.rewinds; }
    void setVolume(float volume) override { lastVolume = volume; }
    float lastVolume = 0;

private:
    Heard& m_heard;
    bool& m_playing;
};

// Records every player it makes; a test says which are still playing.
class FakeOutput final : public SoundOutput {
public:
    std::unique_ptr<SoundPlayer> makePlayer(const QString& file, bool looping) override
    {
        files.push_back(file);
        loops.push_back(looping);
        // Flags and counts sit behind pointers because the players keep references to them: when a
        // vector grows, the pointers move but the objects stay put.
        playing.push_back(std::make_unique<bool>(false));
        heard.push_back(std::make_unique<Heard>());
        return std::make_unique<FakePlayer>(*heard.back(), *playing.back());
    }
    // Clears the flags directly, as if each sound had run to its end, so no stop or pause is
    // counted.
    void finishAll()
    {
        for (auto& p : playing)
            *p = false;
    }
    int plays() const
    {
        int sum = 0;
        for (const auto& h : heard)
            sum += h->plays;
        return sum;
    }
    std::vector<QString> files;
    std::vector<bool> loops;
    std::vector<std::unique_ptr<bool>> playing;
    std::vector<std::unique_ptr<Heard>> heard;
};

class GameSoundsTest : public testing::Test {
protected:
    GameSoundsTest()
    {
        // QFile does not create missing directories, so the folder has to be there before the
        // files are opened.
        QDir().mkpath(folder.filePath(u"sounds"_s));
        // "coin" exists in two formats to show which one is preferred, and special_2 is left out
        // to give the fallback a gap.
        for (const char* name :
            {"button.wav", "coin.m4a", "coin.wav", "music_battle.wav", "special_1.wav", "special_3.wav"}) {
            QFile file(folder.filePath(u"sounds/"_s + QLatin1String(name)));
            file.open(QIODevice::WriteOnly);
        }
    }

    // Must stay the first member: the initializers of defaults and resources below use its path.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    FakeOutput output;
    GameResources resources{folder.path()};
};

TEST_F(GameSoundsTest, QuickRepeatsAreDroppedAndPoolsHoldFour)
{
    GameSounds sounds(defaults, clock, output, resources);
    sounds.play(u"button"_s, 0.4F);
    clock.advance(0.05);
    sounds.play(u"button"_s, 0.4F);
    EXPECT_EQ(output.plays(), 1);
    // The dropped ask at 0.05 s does not restart the wait; if it did, the gap here would be only
    // 0.02 s.
    clock.advance(0.02);
    sounds.play(u"button"_s, 0.4F); // 0.07 s after the last ask: plays
    EXPECT_EQ(output.plays(), 2);
    EXPECT_EQ(output.files.size(), 2u); // the first still plays, so the pool grew

    output.finishAll();
    // Two idle players are reused and two more are made; the fifth ask finds all four still
    // playing and is dropped, which gives 4 further plays.
    for (int i = 0; i < 5; ++i) {
        clock.advance(0.1);
        sounds.play(u"button"_s, 0.3F);
    }
    EXPECT_EQ(output.plays(), 2 + 4);
    EXPECT_EQ(output.files.size(), 4u);
    for (const auto& h : output.heard)
        EXPECT_EQ(h->rewinds, h->plays);

    clock.advance(1);
    sounds.play(u"coin"_s, 0.3F);
    EXPECT_TRUE(output.files.back().endsWith(u"coin.m4a"_s));
    sounds.play(u"missing"_s, 0.3F);
    // A full second passes, so the second ask cannot be dropped as a quick repeat; it makes no
    // player because there is no such file.
    clock.advance(1);
    sounds.play(u"missing"_s, 0.3F);
    EXPECT_TRUE(output.files.back().endsWith(u"coin.m4a"_s));
}

TEST_F(GameSoundsTest, MutingSilencesAndIsRemembered)
{
    {
        GameSounds sounds(defaults, clock, output, resources);
        EXPECT_FALSE(sounds.muted());
        sounds.setMuted(true);
        sounds.play(u"button"_s, 0.4F);
        EXPECT_EQ(output.plays(), 0);
        sounds.startMusic();
        ASSERT_EQ(output.files.size(), 1u); // the music player is made, not started
        EXPECT_TRUE(output.loops[0]);
        EXPECT_EQ(output.plays(), 0);
        // The start asked for while muted is remembered, so unmuting alone sets the music going.
        sounds.setMuted(false);
        EXPECT_EQ(output.plays(), 1);
        sounds.setMuted(true);
        EXPECT_EQ(output.heard[0]->pauses, 1);
        sounds.pauseMusic();
        sounds.setMuted(false); // not wanted: stays silent
        EXPECT_EQ(output.plays(), 1);
        // Leaves the muted state in the shared defaults for the next GameSounds to read.
        sounds.setMuted(true);
    }
    GameSounds again(defaults, clock, output, resources);
    EXPECT_TRUE(again.muted());
    again.play(u"button"_s, 0.4F);
    again.setMuted(false);
    again.play(u"button"_s, 0.4F);
    EXPECT_EQ(output.plays(), 2); // the muted ask did not count as the last
}

TEST_F(GameSoundsTest, StopDropsTheMusicSoTheNextStartIsFromTheBeginning)
{
    GameSounds sounds(defaults, clock, output, resources);
    sounds.startMusic();
    sounds.pauseMusic();
    sounds.startMusic();
    EXPECT_EQ(output.files.size(), 1u); // resumed where it paused
    sounds.stop();
    EXPECT_EQ(output.heard[0]->stops, 1);
    EXPECT_FALSE(sounds.playingMusic());
    sounds.startMusic();
    EXPECT_EQ(output.files.size(), 2u);
    EXPECT_EQ(output.heard[1]->plays, 1);
}

TEST_F(GameSoundsTest, SpecialsFallBackToTheHighestThereIs)
{
    GameSounds sounds(defaults, clock, output, resources);
    // The argument counts from 0: 1 would be special_2, which is absent, so it drops to special_1,
    // and 4 drops past the missing ones to special_3.
    EXPECT_EQ(sounds.specialName(0), u"special_1"_s);
    EXPECT_EQ(sounds.specialName(1), u"special_1"_s);
    EXPECT_EQ(sounds.specialName(2), u"special_3"_s);
    EXPECT_EQ(sounds.specialName(4), u"special_3"_s);
    GameResources empty(folder.filePath(u"nothing"_s));
    GameSounds silent(defaults, clock, output, empty);
    EXPECT_EQ(silent.specialName(3), u"special_1"_s);
    silent.startMusic();
    EXPECT_TRUE(output.files.empty());
}

TEST(HealthBar, FillsTheShareAndRebuildsTheLabelOnlyOnChange)
{
    QImage owner(40, 88, QImage::Format_ARGB32_Premultiplied);
    owner.fill(Qt::white);
    HealthBar bar(GameSide::krampus, owner);
    ASSERT_EQ(bar.children().size(), 4u);
    const auto* figure = dynamic_cast<const SpriteNode*>(bar.children()[0].get());
    ASSERT_TRUE(figure);
    // The 40 by 88 picture is scaled to a height of 22, a quarter, so its width becomes 10.
    EXPECT_EQ(figure->size(), QSizeF(10, 22));
    EXPECT_EQ(figure->xScale(), -1);
    EXPECT_EQ(bar.shown(), -1);
    struct Case {
        double share;
        double scale;
    };
    // Shares are held to 0..1. NaN needs its own case because it compares false with both bounds
    // and would slip through a plain clamp.
    for (const Case& c : {Case{1.5, 1}, Case{-0.2, 0}, Case{NAN, 0}, Case{0.25, 0.25}}) {
        bar.update(400, c.share);
        EXPECT_EQ(bar.fill()->xScale(), c.scale) << c.share;
    }
    EXPECT_EQ(bar.label()->text(), u"400"_s);
    const auto version = bar.label()->version();
    // Only the share changes here, so the label must keep its version.
    bar.update(400, 0.2);
    EXPECT_EQ(bar.label()->version(), version);
    bar.update(0, 0);
    EXPECT_EQ(bar.label()->text(), u"0"_s);

    HealthBar blank(GameSide::santa, QImage());
    EXPECT_EQ(dynamic_cast<const SpriteNode*>(blank.children()[0].get())->size(), QSizeF(22, 22));
    EXPECT_EQ(blank.children()[0]->xScale(), 1);
}

TEST(SearchText, CountsMinutesAndSeconds)
{
    // Seconds are padded to two digits and minutes are not: 65 gives 1:05.
    for (const auto& [seconds, tail] : {std::pair{0, u"  0:00"_s}, {65, u"  1:05"_s}, {600, u"  10:00"_s}}) {
        const QString text = searchText(seconds);
        EXPECT_TRUE(text.endsWith(tail)) << text.toStdString();
        EXPECT_GT(text.size(), tail.size());
    }
}

} // namespace
} // namespace nivola::game
