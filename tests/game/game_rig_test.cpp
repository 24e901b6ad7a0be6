/*
 * Writes small sprite folders to disk and checks how a rig is read from them and how a figure made
 * from it moves. The path runs from the pictures and the JSON file through GameResources and
 * GameArt to GameRigs, whose load gives a rig or nothing, and from there to RigFigure. The files
 * have to be written before they are asked for, because the folder listing and the rigs, misses
 * included, are remembered. The pose test skips the disk and builds its rigs in memory.
 */
#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/game_rig.h"

#include "game/layer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

// A folder of sprites with one rig, written before the resources list it.
class RigFolder {
public:
    // QImage::save and QFile create no folders, so the sprites folder has to exist first.
    RigFolder() { QDir().mkpath(m_folder.filePath(u"sprites"_s)); }

    // Rows from opaqueFrom up to but not including opaqueTo get the colour, the rest stay
    // transparent. -1 fills down to the bottom, and equal bounds leave the picture empty.
    void picture(
        const QString& name, QColor color = Qt::white, QSize size = {40, 80}, int opaqueFrom = 0, int opaqueTo = -1)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = opaqueFrom; y < (opaqueTo < 0 ? size.height() : opaqueTo); ++y) {
            for (int x = 0; x < size.width(); ++x)
                image.setPixelColor(x, y, color);
        }
        image.save(m_folder.filePath(u"sprites/"_s + name + u".png"_s));
    }
    void text(const QString& name, const QByteArray& content)
    {
        QFile file(m_folder.filePath(u"sprites/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString path() const { return m_folder.path(); }

private:
    // Deletes the folder with the object, so a RigFolder has to live as long as anything still
    // reading from it.
    QTemporaryDir m_folder;
};

// Listed out of z order, to show the sorting, and with a tail whose pivot has three numbers, which
// drops that part alone and leaves three.
constexpr char threeParts[] = R"({"attack": "aim", "walk": "waddle", "parts": [
    {"name": "arm_front", "pivot": [30, 30], "z": 2},
    {"name": "body", "pivot": [20, 40], "z": 0},
    {"name": "leg_front", "pivot": [20, 60], "z": 1},
    {"name": "tail", "pivot": [1, 2, 3], "z": 0}]})";

TEST(GameRig, ReadsTheStageOfTheIdleSpriteAndTintsForTheAge)
{
    RigFolder folder;
    folder.picture(u"krampus_1_heavy_idle"_s);
    folder.text(u"krampus_1_heavy_rig.json"_s, threeParts);
    folder.picture(u"krampus_1_heavy_rig_body"_s);
    folder.picture(u"krampus_1_heavy_rig_arm_front"_s);
    // Opaque in rows 50 to 69: the feet are then at 70, the end of the leg's pixels, though the
    // body reaches 80, and the legs are (70 - 50) / 80 = 0.25 of the height.
    folder.picture(u"krampus_1_heavy_rig_leg_front"_s, Qt::white, {40, 80}, 50, 70);
    GameResources resources(folder.path());
    GameArt art(resources);
    GameRigs rigs(resources, art);

    // There are pictures for stage 1 only, so age 3 uses them with its tint, while age 0 below
    // gets them untouched.
    const auto old = rigs.load(GameSide::krampus, 3, UnitKind::heavy);
    ASSERT_TRUE(old);
    ASSERT_EQ(old->parts.size(), 3u);
    EXPECT_EQ(old->parts[0].name, u"body"_s);
    EXPECT_EQ(old->parts[1].name, u"leg_front"_s);
    EXPECT_EQ(old->parts[2].name, u"arm_front"_s);
    EXPECT_EQ(old->canvas, QSize(40, 80));
    EXPECT_EQ(old->feet, 70);
    EXPECT_DOUBLE_EQ(old->legs, 20.0 / 80);
    EXPECT_TRUE(old->aims);
    EXPECT_EQ(old->walk, u"waddle"_s);
    EXPECT_NE(old->parts[0].picture.pixelColor(5, 5), QColor(Qt::white)); // tinted for age 3

    const auto own = rigs.load(GameSide::krampus, 0, UnitKind::heavy);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->parts[0].picture.pixelColor(5, 5), QColor(Qt::white));
    // Copies of a QImage share their cache key, so equal keys mean the second load gave the
    // remembered picture instead of reading and tinting again.
    EXPECT_EQ(rigs.load(GameSide::krampus, 3, UnitKind::heavy)->parts[0].picture.cacheKey(),
        old->parts[0].picture.cacheKey());
    EXPECT_FALSE(rigs.load(GameSide::santa, 0, UnitKind::heavy));

    RigFigure figure(*old, 80);
    EXPECT_EQ(figure.size(), QSizeF(40, 80));
    EXPECT_TRUE(figure.hasLegs());
    EXPECT_TRUE(figure.aims());
    const SpriteNode* arm = figure.node(u"arm_front"_s);
    ASSERT_TRUE(arm);
    // Pivots count down from the top left and nodes count up, so y is turned round. The position
    // is measured from the middle of the feet: 30 - 40 / 2 = 10 across and 70 - 30 = 40 up.
    EXPECT_EQ(arm->anchor(), QPointF(30.0 / 40, 1 - 30.0 / 80));
    EXPECT_EQ(arm->position(), QPointF(10, 40));
    EXPECT_DOUBLE_EQ(arm->zPosition(), 0.02);
    // A limb is drawn only where its layer has pixels.
    EXPECT_EQ(figure.node(u"leg_front"_s)->opaquePart(), QRect(0, 50, 40, 20));
}

TEST(GameRig, EdgeCasesOfTheFile)
{
    struct Case {
        const char* name;
        QByteArray json;
        bool legImage = true;
        bool usable;
    };
    const QByteArray onlyBody = R"({"parts": [{"name": "body", "pivot": [20, 40], "z": 0}]})";
    // A fault can cost one part or the whole rig. A bad pivot or a name outside the form drops
    // just that part, and the rig fails when no part is left; an attack that is not a string
    // refuses the rig although its body is good.
    const Case cases[] = {
        {"every pivot wrong", R"({"parts": [{"name": "body", "pivot": [1, 2, 3], "z": 0}]})", true, false},
        {"missing z", R"({"parts": [{"name": "body", "pivot": [1, 2]}]})", true, false},
        {"z not an integer", R"({"parts": [{"name": "body", "pivot": [1, 2], "z": 1.5}]})", true, false},
        {"attack not a string", R"({"attack": 1, "parts": [{"name": "body", "pivot": [1, 2], "z": 0}]})", true, false},
        {"not json", "{parts", true, false},
        {"no parts key", R"({"walk": "waddle"})", true, false},
        {"only body", onlyBody, true, true},
        {"missing layer image", R"({"parts": [{"name": "leg_back", "pivot": [1, 2], "z": 0}]})", false, false},
        {"name outside the form skipped",
            R"({"parts": [{"name": "../body", "pivot": [1, 2], "z": 0}, {"name": "body", "pivot": [1, 2], "z": 1}]})",
            true, true},
        {"too long", QByteArray(R"({"parts": [], "pad": ")") + QByteArray(70000, 'x') + R"("})", true, false},
    };
    for (const Case& c : cases) {
        // A new folder and new rigs for each case, so nothing remembered from one reaches the
        // next.
        RigFolder folder;
        folder.picture(u"santa_1_melee_idle"_s);
        folder.text(u"santa_1_melee_rig.json"_s, c.json);
        folder.picture(u"santa_1_melee_rig_body"_s);
        if (c.legImage)
            folder.picture(u"santa_1_melee_rig_leg_back"_s);
        GameResources resources(folder.path());
        GameArt art(resources);
        GameRigs rigs(resources, art);
        const auto rig = rigs.load(GameSide::santa, 0, UnitKind::melee);
        EXPECT_EQ(rig.has_value(), c.usable) << c.name;
        // QByteArray compares the text; == on the two char pointers would compare addresses.
        if (rig && QByteArray(c.name) == "only body") {
            EXPECT_EQ(rig->feet, 80);
            EXPECT_EQ(rig->legs, 0);
            EXPECT_FALSE(rig->aims);
            EXPECT_FALSE(rig->walk);
            EXPECT_FALSE(RigFigure(*rig, 56).hasLegs());
        }
    }
}

TEST(GameRig, BoundsAndCachedMisses)
{
    RigFolder folder;
    folder.picture(u"santa_1_ranged_idle"_s);
    folder.text(u"santa_1_ranged_rig.json"_s,
        R"({"attack": "Aim", "parts": [{"name": "leg_front", "pivot": [1, 2], "z": 3},
            {"name": "body", "pivot": [1, 2], "z": 3}]})");
    folder.picture(u"santa_1_ranged_rig_leg_front"_s, Qt::white, {40, 80}, 0, 0); // nothing opaque
    folder.picture(u"santa_1_ranged_rig_body"_s);
    folder.picture(u"santa_1_heavy_idle"_s);
    folder.text(u"santa_1_heavy_rig.json"_s, R"({"parts": [{"name": "body", "pivot": [1, 2], "z": 0}]})");
    folder.picture(u"santa_1_heavy_rig_body"_s, Qt::white, {2049, 4});
    GameResources resources(folder.path());
    GameArt art(resources);
    GameRigs rigs(resources, art);

    const auto rig = rigs.load(GameSide::santa, 0, UnitKind::ranged);
    ASSERT_TRUE(rig);
    EXPECT_FALSE(rig->aims); // only "aim" exactly
    // A leg layer without a single opaque pixel counts as the full canvas: feet at 80 and legs 80
    // / 80 = 1.
    EXPECT_EQ(rig->legs, 1);
    EXPECT_EQ(rig->feet, 80);
    EXPECT_EQ(rig->parts[0].name, u"leg_front"_s); // equal z keep the file's order

    EXPECT_FALSE(rigs.load(GameSide::santa, 0, UnitKind::heavy)); // a layer wider than the bound
    EXPECT_FALSE(rigs.load(GameSide::santa, 1, UnitKind::melee));
    folder.picture(u"santa_1_melee_idle"_s);
    EXPECT_FALSE(rigs.load(GameSide::santa, 1, UnitKind::melee)); // the listing was read once
    EXPECT_FALSE(rigs.read(u"../santa_1_ranged_rig"_s, 0, true));
}

TEST(GameRig, AMissIsRememberedAndPartsPastTheBoundAreLeftOut)
{
    RigFolder folder;
    folder.picture(u"krampus_1_melee_idle"_s);
    folder.text(u"krampus_1_melee_rig.json"_s, "{parts");
    folder.picture(u"krampus_1_melee_rig_body"_s);
    folder.picture(u"krampus_1_heavy_idle"_s);
    QByteArray many = R"({"parts": [)";
    // Six parts more than allowed, each with its own picture and a z equal to its number, so the
    // parts kept are the first ones, up to part63.
    for (std::size_t i = 0; i < GameRigs::partLimit + 6; ++i) {
        const QString name = u"part%1"_s.arg(i);
        folder.picture(u"krampus_1_heavy_rig_"_s + name, Qt::white, {8, 8});
        many += (i > 0 ? ", " : "")
            + QStringLiteral(R"({"name": "%1", "pivot": [4, 4], "z": %2})").arg(name).arg(i).toUtf8();
    }
    folder.text(u"krampus_1_heavy_rig.json"_s, many + "]}");
    GameResources resources(folder.path());
    GameArt art(resources);
    GameRigs rigs(resources, art);

    const auto bounded = rigs.load(GameSide::krampus, 0, UnitKind::heavy);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->parts.size(), GameRigs::partLimit);
    EXPECT_EQ(bounded->parts.back().name, u"part63"_s);

    EXPECT_FALSE(rigs.load(GameSide::krampus, 0, UnitKind::melee));
    // The file mended in place, where the listing still finds it: read afresh it is good, but
    // the rigs remember their miss.
    folder.text(u"krampus_1_melee_rig.json"_s, R"({"parts": [{"name": "body", "pivot": [1, 2], "z": 0}]})");
    EXPECT_TRUE(rigs.read(u"krampus_1_melee_rig"_s, 0, true));
    EXPECT_FALSE(rigs.load(GameSide::krampus, 0, UnitKind::melee));
}

TEST(RigFigure, PosesAndSettles)
{
    GameRig rig;
    rig.canvas = {40, 80};
    rig.feet = 80;
    QImage layer(40, 80, QImage::Format_ARGB32_Premultiplied);
    for (const char* name : {"body", "head", "arm_front", "arm_back", "leg_front", "leg_back"})
        rig.parts.push_back({QString::fromLatin1(name), layer, {20, 40}, 0, std::nullopt});
    RigFigure figure(rig, 56);

    // The sine of pi / 2 is 1, so the limbs stand at the full width of their swing, each arm
    // against the leg of the same name.
    figure.pose(1, std::numbers::pi / 2, 0, 0, 0, false, false);
    EXPECT_NEAR(figure.angle(u"leg_front"_s), 0.44, 1e-9);
    EXPECT_NEAR(figure.angle(u"leg_back"_s), -0.44, 1e-9);
    EXPECT_NEAR(figure.angle(u"arm_front"_s), -0.26, 1e-9);
    EXPECT_NEAR(figure.angle(u"arm_back"_s), 0.26, 1e-9);
    EXPECT_NEAR(figure.angle(u"head"_s), 0, 1e-9);
    EXPECT_EQ(figure.angle(u"body"_s), 0);
    // Speed is taken as if one pose lasted a sixtieth of a second: from 0 to 0.44 gives 0.44 * 60
    // = 26.4.
    EXPECT_NEAR(figure.spin(u"leg_front"_s), 0.44 * 60, 1e-9);

    figure.pose(1, std::numbers::pi / 2, 0.3, 0.1, 0, true, true);
    EXPECT_NEAR(figure.angle(u"arm_front"_s), 0.3, 1e-9); // the applied arm takes over fully
    EXPECT_NEAR(figure.angle(u"arm_back"_s), 0.3, 1e-9);
    EXPECT_NEAR(figure.angle(u"leg_front"_s), 0.31, 1e-9);
    EXPECT_NEAR(figure.angle(u"body"_s), 0.07, 1e-9);
    EXPECT_NEAR(figure.angle(u"head"_s), 0.1, 1e-9);
    EXPECT_NEAR(figure.node(u"head"_s)->zRotation(), 0.1, 1e-9);

    // Four legs step in diagonal pairs: the near front with the far back.
    GameRig fourLegs = rig;
    fourLegs.parts.clear();
    for (const char* name : {"body", "leg_front_near", "leg_back_far", "leg_front_far", "leg_back_near"})
        fourLegs.parts.push_back({QString::fromLatin1(name), layer, {20, 40}, 0, std::nullopt});
    RigFigure reindeer(fourLegs, 80);
    reindeer.pose(1, std::numbers::pi / 2, 0, 0, 0, true, false);
    EXPECT_NEAR(reindeer.angle(u"leg_front_near"_s), 0.44, 1e-9);
    EXPECT_NEAR(reindeer.angle(u"leg_back_far"_s), 0.44, 1e-9);
    EXPECT_NEAR(reindeer.angle(u"leg_front_far"_s), -0.44, 1e-9);
    EXPECT_NEAR(reindeer.angle(u"leg_back_near"_s), -0.44, 1e-9);

    figure.turn(u"tail"_s, 1); // no such joint
    const double a = figure.angle(u"leg_front"_s);
    const double v = figure.spin(u"leg_front"_s);
    figure.settle(0.5);
    // The step of 0.5 is cut to 1/30, so a long pause cannot throw the spring off. The speed is
    // changed first and the new speed moves the angle: from an angle of 0.3 at rest, v2 = -70 *
    // 0.3 / 30 = -0.7 and the angle becomes 0.3 - 0.7 / 30, about 0.277.
    const double h = 1.0 / 30;
    const double v2 = v + (-70 * a - 7 * v) * h;
    EXPECT_NEAR(figure.spin(u"leg_front"_s), v2, 1e-9);
    EXPECT_NEAR(figure.angle(u"leg_front"_s), a + v2 * h, 1e-9);
    // Ten seconds in steps below the cut, enough for the damped swing to die out.
    for (int i = 0; i < 600; ++i)
        figure.settle(1.0 / 60);
    EXPECT_NEAR(figure.angle(u"leg_front"_s), 0, 1e-3);
}

} // namespace
} // namespace nivola::game
