#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/game_rig.h"

#include "game/layer.h"

#include <gtest/gtest.h>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

using Kind = GameArt::Sketch::Kind;

// Whether the picture's lowest pixel that shows lies within a point (2 pixels) of its bottom: a
// sprite anchored at its bottom then stands on its feet.
bool standsOnBottom(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = pixels.height() - 1; y >= std::max(0, pixels.height() - 2); --y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(pixels.pixel(x, y)) > 96)
                return true;
        }
    }
    return false;
}

// The compiled-in art holds the first stage of every picture for both sides, each at the size of
// its sketch or near it, so nothing the game shows by default is a sketch.
TEST(GameArtFiles, EveryFirstStagePictureIsCompiledIn)
{
    const GameResources resources;
    GameArt art(resources);
    for (GameSide side : allSides) {
        const QString s = sideWord(side);
        for (const QString& name : {s + u"_igloo_1"_s, s + u"_turret_1"_s, s + u"_turret_1_shot"_s, s + u"_special_1"_s,
                 s + u"_1_ranged_shot"_s, s + u"_owner_idle"_s, s + u"_owner_cheer"_s})
            EXPECT_TRUE(art.fileURL(name)) << name.toStdString();

        const struct {
            QImage picture;
            GameArt::Sketch sketch;
        } drawn[] = {
            {art.igloo(0, side), {Kind::igloo}},
            {art.turret(0, side), {Kind::turret}},
            {art.special(0, side), {Kind::special}},
            {art.shot(0, side, false), {Kind::shot}},
            {art.shot(0, side, true), {Kind::shot}},
            {art.owner(side, false), {Kind::owner}},
            {art.owner(side, true), {Kind::cheer}},
        };
        for (const auto& [picture, sketch] : drawn) {
            const QImage sketched = GameArt::drawn(sketch, side, 0);
            EXPECT_NE(picture, sketched) << s.toStdString() << int(sketch.kind);
            EXPECT_EQ(picture.size(), sketched.size()) << s.toStdString() << int(sketch.kind);
        }
        EXPECT_TRUE(standsOnBottom(art.igloo(0, side)));
        EXPECT_TRUE(standsOnBottom(art.owner(side, true)));
        EXPECT_NE(art.owner(side, false), art.owner(side, true));
    }
    // The two sides differ at a glance.
    EXPECT_NE(art.igloo(0, GameSide::santa), art.igloo(0, GameSide::krampus));
}

// Each of the six units has its rig and its pictures at rest and striking; drawn from its file it
// is not its sketch, it stands on the bottom of its picture, and a later age borrows the first
// stage tinted rather than falling back to a sketch.
TEST(GameArtFiles, EveryUnitHasItsPicturesAndRig)
{
    const GameResources resources;
    GameArt art(resources);
    GameRigs rigs(resources, art);
    for (GameSide side : allSides) {
        for (UnitKind kind : allUnitKinds) {
            const std::string unit = (sideWord(side) + u' ' + unitWord(kind)).toStdString();
            ASSERT_TRUE(art.fileURL(GameArt::idleName(0, side, kind))) << unit;
            EXPECT_TRUE(art.fileURL(u"%1_1_%2_attack"_s.arg(sideWord(side), unitWord(kind)))) << unit;

            const QImage idle = art.unit(side, 0, kind, false);
            const QImage attack = art.unit(side, 0, kind, true);
            EXPECT_NE(idle, GameArt::drawn({Kind::idle, kind}, side, 0)) << unit;
            EXPECT_NE(attack, GameArt::drawn({Kind::attack, kind}, side, 0)) << unit;
            EXPECT_NE(attack, idle) << unit;
            EXPECT_TRUE(standsOnBottom(idle)) << unit;
            // The lane scales a unit to its kind's height; a picture far wider than tall would crowd it.
            EXPECT_LE(idle.width(), idle.height() * 1.2) << unit;

            const QImage later = art.unit(side, 2, kind, false);
            EXPECT_EQ(later, GameArt::tinted(idle, 2)) << unit;

            const auto rig = rigs.load(side, 0, kind);
            ASSERT_TRUE(rig) << unit;
            EXPECT_EQ(rig->canvas, idle.size()) << unit;
            EXPECT_GE(rig->parts.size(), 4U) << unit;
            // A clear pixel all round lets the lane draw a turned layer without antialiasing its edges.
            for (const GameRig::Part& part : rig->parts) {
                ASSERT_TRUE(part.opaque) << unit;
                EXPECT_TRUE(QRect(QPoint(1, 1), rig->canvas - QSize(2, 2)).contains(*part.opaque))
                    << unit << ' ' << part.name.toStdString();
            }
            if (rig->legs > 0) { // the figure's origin is its feet line: the legs reach the bottom
                EXPECT_GE(rig->feet, rig->canvas.height() - 2) << unit;
            }
            const RigFigure figure(*rig, 56);
            EXPECT_TRUE(figure.node(u"body"_s)) << unit;
            EXPECT_TRUE(rigs.load(side, 3, kind)) << unit;
        }
    }
    // The reindeer walks on four legs, the snowman hops without any.
    const auto reindeer = rigs.load(GameSide::santa, 0, UnitKind::heavy);
    ASSERT_TRUE(reindeer);
    EXPECT_TRUE(RigFigure(*reindeer, 80).node(u"leg_front_near"_s));
    const auto snowman = rigs.load(GameSide::santa, 0, UnitKind::ranged);
    ASSERT_TRUE(snowman);
    EXPECT_FALSE(RigFigure(*snowman, 52).hasLegs());
}

} // namespace
} // namespace nivola::game
