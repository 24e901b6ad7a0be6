/*
 * Poses unit nodes through walking, winding up, striking, being hurt, dying and standing still,
 * and reads back pictures, offsets, angles and rendered pixels. The fixture writes pictures and
 * rig descriptions into a temporary sprites folder; the first place() builds the resources, art
 * and rigs over it, and later calls share them. Tests that need files therefore write them before
 * their first place(). Node and test share one GameUnit: a test changes its x, hp or windup, and
 * the node takes that up in the next frame. Time moves only when a test steps it, through frame(),
 * run() or the scene itself.
 */
#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/game_rig.h"
#include "game/scene/scene.h"
#include "game/scene/scene_renderer.h"
#include "game/unit_node.h"

#include "game/layer.h"
#include "support/fixed_random.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

constexpr double frameTime = 1.0 / 60;

// A sprites folder of its own, the art and rigs over it, and a scene whose clock the test steps.
class UnitNodeTest : public testing::Test {
protected:
    // Neither QImage::save() nor QFile::open() creates a missing folder, so it has to exist before
    // the first picture or text.
    UnitNodeTest() { QDir().mkpath(m_folder.filePath(u"sprites"_s)); }

    void picture(const QString& name, QColor color = Qt::white, QSize size = {40, 80})
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(m_folder.filePath(u"sprites/"_s + name + u".png"_s));
    }
    // ASSERT_TRUE leaves just this helper, which must return void for it; a calling test carries
    // on after the failure.
    void text(const QString& name, const QByteArray& content)
    {
        QFile file(m_folder.filePath(u"sprites/"_s + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A rig of the named parts, each a full 40 × 80 canvas.
    void rig(const QString& rigName, const QStringList& parts, const QByteArray& extra = {})
    {
        // The extra text lands straight after the opening brace, so it must bring its own trailing
        // comma, as "walk": "waddle", does.
        QByteArray json = "{" + extra + "\"parts\": [";
        for (int i = 0; i < parts.size(); ++i) {
            // The pivot is the middle of the 40 × 80 canvas, and z is the part's place in the
            // list: with body, leg_back, the body gets 0 and leg_back 1.
            json += (i ? "," : "")
                + QStringLiteral(R"({"name": "%1", "pivot": [20, 40], "z": %2})").arg(parts[i]).arg(i).toUtf8();
            // A part's picture is named after the rig file and the part, as in
            // santa_1_melee_rig_body.png.
            picture(rigName + u'_' + parts[i]);
        }
        text(rigName + u".json"_s, json + "]}");
    }

    // The unit starts with full hp at x = 100. The tests move it, hurt it and set its windup by
    // hand, since no match runs here.
    std::shared_ptr<GameUnit> makeUnit(GameSide side, UnitKind kind)
    {
        auto unit = std::make_shared<GameUnit>();
        unit->side = side;
        unit->kind = kind;
        unit->stats = UnitStats::lookup(kind, 0);
        unit->hp = unit->stats.hp;
        unit->x = 100;
        return unit;
    }

    UnitNode& place(const std::shared_ptr<GameUnit>& unit)
    {
        // Built on first use rather than in the constructor, so that a test can fill the sprites
        // folder beforehand.
        if (!m_resources) {
            m_resources = std::make_unique<GameResources>(m_folder.path());
            m_art = std::make_unique<GameArt>(*m_resources);
            m_rigs = std::make_unique<GameRigs>(*m_resources, *m_art);
        }
        auto node = std::make_unique<UnitNode>(unit, *m_art, *m_rigs, random);
        // The same offset of 150 is passed to update() in frame(), so a unit at x = 100 stands at
        // 250 from the start.
        node->setPosition({unit->x + 150, 0});
        // The scene owns the node, so the reference is good only as long as the node stays in it.
        return *scene.addChild(std::move(node));
    }

    // One frame as the lane runs it: the unit's posing, then the actions.
    void frame(UnitNode& node, double dt = frameTime)
    {
        node.update(dt, node.unit().x + 150);
        scene.advance(dt);
    }
    void run(UnitNode& node, double seconds)
    {
        // Part frames are rounded up: 0.22 s is 13.2 frames and runs 14. The small subtraction
        // keeps a quotient that rounding left just above a whole number from costing an extra
        // frame, so 0.3 s stays at 18.
        const int frames = int(std::ceil(seconds / frameTime - 1e-6));
        for (int i = 0; i < frames; ++i)
            frame(node);
    }

    GameArt& art() { return *m_art; }

    test::FixedRandom random;
    Scene scene{{600, 200}};

private:
    // Each of these is built from those above it. They are destroyed in reverse order, so the rigs
    // go before the art they refer to, and the folder goes last.
    QTemporaryDir m_folder;
    std::unique_ptr<GameResources> m_resources;
    std::unique_ptr<GameArt> m_art;
    std::unique_ptr<GameRigs> m_rigs;
};

TEST_F(UnitNodeTest, WalkPicturesAlternateOnlyWhenBothExist)
{
    random.fraction = 0; // the walk starts at the top of a step cycle
    // The melee unit gets one walk picture and the ranged unit both, which sets up the two halves
    // of the test.
    picture(u"santa_1_melee_walk1"_s, Qt::red);
    picture(u"santa_1_ranged_walk1"_s, Qt::red);
    picture(u"santa_1_ranged_walk2"_s, Qt::blue);
    auto lone = makeUnit(GameSide::santa, UnitKind::melee);
    UnitNode& keeps = place(lone);
    // Copies of a picture share a cache key, so comparing keys tells which picture is shown
    // without comparing pixels.
    const qint64 idle = art().unit(GameSide::santa, 0, UnitKind::melee, false).cacheKey();
    const double length = keeps.stride().first;
    // Four quarters cover a whole stride, so a lone walk picture would turn up somewhere if it
    // were ever used.
    for (int i = 0; i < 4; ++i) {
        lone->x += length / 4;
        frame(keeps);
        EXPECT_EQ(keeps.body()->picture().cacheKey(), idle);
    }

    auto walker = makeUnit(GameSide::santa, UnitKind::ranged);
    UnitNode& node = place(walker);
    const qint64 first = art().named(u"santa_1_ranged_walk1"_s, 0, 0)->cacheKey();
    const qint64 second = art().named(u"santa_1_ranged_walk2"_s, 0, 0)->cacheKey();
    const double step = node.stride().first / 4;
    // The first picture belongs to the half stride around its start, at 0 and 1/4, and the second
    // to 1/2 and 3/4. Starting at 0, the steps land on 1/4, 1/2, 3/4, 0, 1/4 and 1/2.
    for (const qint64 expected : {first, second, second, first, first, second}) {
        walker->x += step;
        frame(node);
        EXPECT_EQ(node.body()->picture().cacheKey(), expected);
    }
    // x has not changed since the last frame, which is enough to bring back the idle picture at
    // once.
    frame(node); // it stops
    EXPECT_EQ(node.body()->picture().cacheKey(), art().unit(GameSide::santa, 0, UnitKind::ranged, false).cacheKey());
}

TEST_F(UnitNodeTest, DroppedWindupEasesBackToRest)
{
    rig(u"santa_1_melee_rig"_s, {u"body"_s, u"leg_back"_s, u"leg_front"_s, u"arm_front"_s});
    auto unit = makeUnit(GameSide::santa, UnitKind::melee);
    UnitNode& node = place(unit);
    ASSERT_TRUE(node.figure());
    run(node, 0.3);

    // The value on the unit marks a windup as pending and playWindup() starts the motion. Nothing
    // here counts the value down, so once the time is up the node holds the fully drawn pose and
    // still reports winding up.
    unit->windup = unit->stats.windup;
    node.playWindup();
    run(node, unit->stats.windup);
    EXPECT_NEAR(node.swing(), 1.4, 1e-9);
    EXPECT_NEAR(node.jolt()->position().x(), -3, 1e-9);
    EXPECT_NEAR(node.tilt()->zRotation(), 0.105, 1e-9);
    // The swing must be exact, while the arm that follows it is given a margin of 0.05.
    EXPECT_NEAR(node.figure()->angle(u"arm_front"_s), 1.4, 0.05);
    EXPECT_TRUE(node.windingUp());

    unit->windup.reset(); // the match dropped it without a blow
    // One frame is enough to end the windup as a state; the pose itself gets another 0.25 s to
    // ease back.
    frame(node);
    EXPECT_FALSE(node.windingUp());
    EXPECT_FALSE(node.acting());
    run(node, 0.25);
    EXPECT_NEAR(node.swing(), 0, 1e-9);
    EXPECT_NEAR(node.jolt()->position().x(), 0, 1e-9);
    EXPECT_NEAR(node.tilt()->zRotation(), 0, 1e-9);
    EXPECT_NEAR(node.figure()->angle(u"arm_front"_s), 0, 0.05);

    // A keyframe of no time is reached in the next frame.
    unit->stats.windup = 0;
    // Zero is still a set value, unlike the reset above, so this counts as a windup that has no
    // time left.
    unit->windup = 0.0;
    node.playWindup();
    frame(node);
    EXPECT_NEAR(node.swing(), 1.4, 1e-9);
}

TEST_F(UnitNodeTest, KnocksFlashesAndSquashesByKind)
{
    struct Case {
        UnitKind kind;
        bool heavyBlow;
        double knock;
        bool squashes;
    };
    // A heavy unit moves by 1 whatever hits it and is not squashed. The others are squashed, and
    // the melee unit is thrown back 6 by a heavy blow, the ranged one 2.5 by a light one.
    for (const Case& c : {Case{UnitKind::heavy, true, -1, false}, Case{UnitKind::heavy, false, -1, false},
             Case{UnitKind::melee, true, -6, true}, Case{UnitKind::ranged, false, -2.5, true}}) {
        // Kind and blow make one number, so a failure names its case: the last digit is 1 for a
        // heavy blow.
        SCOPED_TRACE(int(c.kind) * 10 + int(c.heavyBlow));
        UnitNode& node = place(makeUnit(GameSide::krampus, c.kind));
        run(node, 0.3);
        node.playHurt(c.heavyBlow);
        // Read before any frame has run: the flash and the squash start within playHurt() itself.
        EXPECT_EQ(node.body()->colorBlendFactor(), 0.85);
        EXPECT_EQ(node.shown()->hasAction(u"squash"_s), c.squashes);
        // A single step of 0.06 s lands on the peak of the knock. Sixtieths of a second would pass
        // over it, as 0.06 s is 3.6 frames.
        frame(node, 0.06);
        EXPECT_NEAR(node.knock()->position().x(), c.knock, 1e-9);
        run(node, 0.25);
        EXPECT_NEAR(node.knock()->position().x(), 0, 1e-9);
        EXPECT_EQ(node.body()->colorBlendFactor(), 0);
        EXPECT_DOUBLE_EQ(node.shown()->xScale(), 1);
    }
}

TEST_F(UnitNodeTest, HurtWhileStrikingKeepsTheStrikePicture)
{
    picture(u"santa_1_melee_hurt"_s, Qt::green);
    auto unit = makeUnit(GameSide::santa, UnitKind::melee);
    UnitNode& node = place(unit);
    const qint64 strike = art().unit(GameSide::santa, 0, UnitKind::melee, true).cacheKey();
    const qint64 hurt = art().named(u"santa_1_melee_hurt"_s, 0, 0)->cacheKey();
    const qint64 idle = art().unit(GameSide::santa, 0, UnitKind::melee, false).cacheKey();
    run(node, 0.3);

    node.playAttack();
    frame(node);
    // The blow lands one frame into the strike. It may squash the unit but must not take away the
    // strike picture.
    node.playHurt(false);
    EXPECT_EQ(node.body()->picture().cacheKey(), strike);
    EXPECT_TRUE(node.shown()->hasAction(u"squash"_s));
    // Once the strike is over the idle picture follows directly; the hurt picture is not kept back
    // and shown late.
    run(node, 0.22);
    EXPECT_FALSE(node.acting());
    EXPECT_EQ(node.body()->picture().cacheKey(), idle);

    // At rest the hurt picture shows for 0.15 s.
    node.playHurt(false);
    EXPECT_EQ(node.body()->picture().cacheKey(), hurt);
    // 0.16 s makes 10 frames, about 0.167 s, which is just past the hurt picture's time.
    run(node, 0.16);
    EXPECT_EQ(node.body()->picture().cacheKey(), idle);
}

TEST_F(UnitNodeTest, DeathFallsOnceAndIgnoresLaterHurts)
{
    auto unit = makeUnit(GameSide::santa, UnitKind::melee);
    UnitNode& node = place(unit);
    run(node, 0.3);
    unit->hp = 0;
    int completions = 0;
    node.playDeath([&completions] { ++completions; });
    // Comes after playDeath(), so it must add neither a knock nor a flash to the falling unit.
    node.playHurt(true);
    EXPECT_FALSE(node.knock()->hasActions());
    EXPECT_EQ(node.body()->colorBlendFactor(), 0);
    // 66 frames leave the fall unfinished and the next 6 complete it, so its end lies between 1.1
    // and 1.2 s.
    run(node, 1.1);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(node.tilt()->zRotation(), 1.3);
    run(node, 0.1);
    EXPECT_EQ(completions, 1);
    // Time for a second completion to show up, were the fall to repeat.
    run(node, 0.4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node.tilt()->alpha(), 0);
    EXPECT_NEAR(node.tilt()->position().y(), -8, 1e-9);

    // A node taken away before its fall is over never runs the completion.
    auto other = makeUnit(GameSide::santa, UnitKind::heavy);
    UnitNode& gone = place(other);
    bool ran = false;
    gone.playDeath([&ran] { ran = true; });
    run(gone, 0.5);
    gone.removeFromParent();
    // Runs well past the end of a fall, to show that the completion went with the node. The
    // reference is not used after the removal.
    scene.advance(2);
    EXPECT_FALSE(ran);
}

TEST_F(UnitNodeTest, BarShowsFromTheFirstDamageAndHoldsTheRecentLoss)
{
    auto unit = makeUnit(GameSide::santa, UnitKind::melee);
    UnitNode& node = place(unit);
    run(node, 2);
    EXPECT_EQ(node.bar()->alpha(), 0);

    unit->hp = unit->stats.hp / 2;
    // The health strip is already down at half while the recent strip still stands at exactly 1.
    run(node, 0.3);
    EXPECT_EQ(node.bar()->alpha(), 1);
    EXPECT_NEAR(node.health()->xScale(), 0.5, 0.02);
    EXPECT_EQ(node.recent()->xScale(), 1); // held for 0.4 s
    run(node, 1.5);
    EXPECT_NEAR(node.recent()->xScale(), 0.5, 0.01);

    unit->hp = unit->stats.hp; // healed: the bar stays
    run(node, 1);
    EXPECT_EQ(node.bar()->alpha(), 1);
}

// The unit faces its enemy; its bar reads left to right for either side.
TEST_F(UnitNodeTest, KrampusFacesLeftWithAnUnmirroredBar)
{
    for (GameSide side : allSides) {
        SCOPED_TRACE(int(side));
        auto unit = makeUnit(side, UnitKind::melee);
        unit->hp = unit->stats.hp / 2;
        UnitNode& node = place(unit);
        // Long enough for the recent strip to catch up with the health; otherwise it would still
        // colour the right half sampled below.
        run(node, 2);
        EXPECT_EQ(node.xScale(), side == GameSide::santa ? 1 : -1);
        // m11 is the horizontal scale on the way to the scene. It must be positive for both sides,
        // so the bar has to undo the node's own -1.
        EXPECT_GT(node.bar()->sceneTransform().m11(), 0);

        // Drawn: the strip fills the bar's left half on screen.
        node.setPosition({150, 10});
        const QImage picture = SceneRenderer(2).render(scene);
        const double barY = 10 + 56 + 6;
        // The scene is 200 high with y up, and the picture has two pixels a point with rows
        // running down: the point (142, 72) is column 284, row 256.
        const auto pixel = [&](double x) { return picture.pixelColor(int(x * 2), int((200 - barY) * 2)); };
        const QColor strip = pixel(150 - 8);
        if (side == GameSide::santa)
            EXPECT_GT(strip.green(), 200);
        else
            EXPECT_GT(strip.red(), 200);
        EXPECT_LT(pixel(150 + 8).red(), 100);
        EXPECT_LT(pixel(150 + 8).green(), 100);
        // Both sides are drawn at the same place, so the first unit has to go before the second is
        // rendered.
        node.removeFromParent();
    }
}

TEST_F(UnitNodeTest, WaddlingHeavyRigHopsLowButLeansAsAStomper)
{
    random.fraction = 0;
    rig(u"santa_1_heavy_rig"_s, {u"body"_s, u"leg_back"_s, u"leg_front"_s, u"arm_front"_s, u"head"_s},
        R"("walk": "waddle",)");
    auto unit = makeUnit(GameSide::santa, UnitKind::heavy);
    UnitNode& node = place(unit);
    ASSERT_TRUE(node.figure());
    EXPECT_TRUE(node.waddles());
    EXPECT_TRUE(node.stomps());
    EXPECT_FALSE(node.strides());
    EXPECT_EQ(node.stride().second, 2.2);
    EXPECT_EQ(node.armAngles(), std::make_pair(-0.35, 0.12));
    run(node, 0.3);

    const double length = node.stride().first;
    unit->x += 0.05 * length;
    frame(node, 0.2);
    // 0.045 × 0.5 × 0.5 is 0.01125, which leaves a height of 0.98875.
    EXPECT_NEAR(node.step()->yScale(), 1 - 0.045 * 0.5 * 0.5, 1e-9); // halved squash
    // Together with the first move this is 0.4 of the stride.
    unit->x += 0.35 * length;
    frame(node, 0.2);
    EXPECT_NEAR(node.hop(), 1.2, 1e-9);
    EXPECT_NEAR(node.lean(), -0.06, 1e-9);
    EXPECT_NE(node.figure()->angle(u"leg_front"_s), 0);
    EXPECT_EQ(node.figure()->angle(u"leg_front"_s), -node.figure()->angle(u"leg_back"_s));
}

TEST_F(UnitNodeTest, AStandingUnitComesToRestAndBreathesInAFewSteps)
{
    // Its hop, lean and walk settle exactly, and its breath shows a handful of poses: were each
    // frame to move it by a share of a pixel, every standing unit would repaint every frame.
    rig(u"santa_1_melee_rig"_s, {u"body"_s, u"leg_back"_s, u"leg_front"_s, u"arm_front"_s, u"head"_s});
    auto unit = makeUnit(GameSide::santa, UnitKind::melee);
    UnitNode& node = place(unit);
    ASSERT_TRUE(node.figure());
    // The test never clears this flag, so the rest reached below comes from x standing still.
    unit->walking = true;
    for (int i = 0; i < 30; ++i) {
        unit->x += 0.5;
        frame(node);
    }
    ASSERT_GT(node.hop() + std::abs(node.lean()), 0);
    run(node, 1.5);
    // Exactly zero, not nearly: a value that only crept towards zero would go on changing the
    // picture.
    EXPECT_EQ(node.hop(), 0);
    EXPECT_EQ(node.lean(), 0);
    EXPECT_EQ(node.walkWeight(), 0);

    SceneRenderer renderer(1);
    QImage picture;
    // The first rendering fills the empty picture and is not counted. Later calls return what they
    // had to repaint, which is empty when nothing changed.
    renderer.renderInto(picture, scene);
    int repainted = 0;
    double least = 1;
    double most = 1;
    for (int i = 0; i < 150; ++i) { // a whole breath
        frame(node);
        repainted += renderer.renderInto(picture, scene).empty() ? 0 : 1;
        least = std::min(least, node.step()->yScale());
        most = std::max(most, node.step()->yScale());
    }
    // Of 150 frames, fewer than 4 repaints would mean a frozen figure and more than 20 one that
    // moves by tiny amounts all the time.
    EXPECT_GE(repainted, 4);
    EXPECT_LE(repainted, 20);
    EXPECT_GT(most - least, 0.02) << "it still breathes";
}

TEST_F(UnitNodeTest, EffectsEndThemselvesAndShakesNeverAddUp)
{
    Node* layer = scene.addChild(std::make_unique<Node>());
    puff(*layer, Qt::white, 50, 20, 1, random);
    floatText(u"+20"_s, *layer, Qt::yellow, 50, 40);
    // Nine dots from the puff and one text. The text was added last, so it is the back of the
    // list.
    ASSERT_EQ(layer->children().size(), 10u);
    EXPECT_EQ(layer->children().front()->zPosition(), 40);
    EXPECT_FALSE(layer->children().front()->antialiased(QTransform())) << "the dot lies in a ring of clear pixels";
    for (int i = 0; i < 30; ++i)
        scene.advance(0.02);
    EXPECT_GT(layer->children().back()->position().y(), 40);
    EXPECT_EQ(layer->children().size(), 1u); // the dots are gone, the text still rises
    for (int i = 0; i < 31; ++i)
        scene.advance(0.02);
    EXPECT_TRUE(layer->children().empty());

    // The second shake begins while the layer is displaced by the first. The offset must still be
    // 3 rather than a sum, and the layer must end at 0, not at the place where the second shake
    // found it.
    shake(*layer, 3);
    scene.advance(0.02);
    shake(*layer, 3);
    scene.advance(0.02);
    EXPECT_NEAR(layer->position().x(), 3, 1e-9);
    for (int i = 0; i < 10; ++i)
        scene.advance(0.02);
    EXPECT_NEAR(layer->position().x(), 0, 1e-9);
}

} // namespace
} // namespace nivola::game
