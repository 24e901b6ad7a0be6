/*
 * Fills in poses and bouts by hand, has the fight panel turn them into layer positions,
 * transforms, opacity and visibility, and compares these with worked-out values. The tests call
 * applyPose for one fighter, the narrower show and puff methods for the props, or show for a whole
 * frame. Heights count up from the floor, and a layer's x is the pose's x less the offset passed
 * in. Time comes from the bout's age or the length of a step, not from a clock. The last test
 * moves a fighter out of its panel into another layer.
 */
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "snowman/fight_pictures.h"
#include "snowman/layer.h"
#include "snowman/snowman_fight_panel.h"
#include "snowman/snowman_fight_puppet.h"
#include "support/canvas_probe.h"
#include "support/fixed_random.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace nivola::snowman {
namespace {

using test::colourAt;
using test::near;

constexpr double tolerance = 1e-9;

// Where a point of `layer` (its own points) lands on the stage.
QPointF onStage(const Layer& layer, QPointF point)
{
    // Climbs parent by parent and ends at the layer that has none, whose own placing is not
    // applied. A fighter's part thus goes through its own transform and then the root's, so
    // mirroring shows in the result.
    for (const Layer* at = &layer; at->parent(); at = at->parent())
        point = at->mapToParent(point);
    return point;
}

class SnowmanFightPanelTest : public ::testing::Test {
protected:
    SnowmanFightPanelTest() { panel.stage().setBounds(QRectF(0, 0, 300, 120)); }

    const SnowmanFightPanel::FighterLayers& fighter(int i) const { return panel.fighters()[std::size_t(i)]; }

    // Declared before the panel, which takes it in its constructor, because members are built in
    // order of declaration. A test can set its fraction later to steer the puffs.
    test::FixedRandom random;
    SnowmanFightPanel panel{random};
};

TEST_F(SnowmanFightPanelTest, StacksItsLayersFromTheMoundsUpToThePuffs)
{
    const auto& sublayers = panel.stage().sublayers();
    // 68 layers: mounds at 0 and 1, fighters at 2 and 3, the wall at 4, hats at 5 and 6, the flag
    // at 7, balls from 8 and puffs from 12. A wrong size must stop the test, as the lines below
    // index into the list.
    ASSERT_EQ(sublayers.size(), 2 + 2 + 1 + 2 + 1 + 4 + 56U);
    EXPECT_EQ(sublayers[0].get(), panel.mounds()[0]);
    EXPECT_EQ(sublayers[1].get(), panel.mounds()[1]);
    EXPECT_EQ(sublayers[2].get(), fighter(0).root);
    EXPECT_EQ(sublayers[3].get(), fighter(1).root);
    EXPECT_EQ(sublayers[4].get(), &panel.wall());
    EXPECT_EQ(sublayers[5].get(), panel.flyingHats()[0]);
    EXPECT_EQ(sublayers[7].get(), &panel.tossedFlag());
    EXPECT_EQ(sublayers[8].get(), panel.thrown()[0]);
    EXPECT_EQ(sublayers[12].get(), panel.puffs()[0].layer);
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        // Only the two fighters' roots show at first; the props stay hidden until a bout calls for
        // them.
        EXPECT_EQ(sublayers[i]->isHidden(), i != 2 && i != 3) << i;
    }
    EXPECT_EQ(panel.nextPuff(), 0);
    EXPECT_EQ(fighter(0).root->bounds(), QRectF(0, 0, 70, 80));
    // The anchor is the middle of the bottom edge, so the position is where the snowman stands,
    // and squashing or leaning leaves that point in place.
    EXPECT_EQ(fighter(0).root->anchorPoint(), QPointF(0.5, 0));
    EXPECT_EQ(panel.window(), nullptr) << "a rig alone has no window";
}

// Fighter 0 wears blue and fighter 1 red; unmirrored a snowman looks right, mirrored left.
TEST_F(SnowmanFightPanelTest, DrawsBothFightersFacingTheWayTheirPosesSay)
{
    Pose right;
    right.x = 60;
    Pose left = right;
    left.x = 200;
    left.way = -1;
    // With scale 1 and offset 0, pose and stage points agree. The probes mirror about the figure's
    // x: eyes at 60 + 2 and 200 - 2, noses at 60 + 10 and 200 - 10.
    panel.applyPose(right, fighter(0), 1, 0);
    panel.applyPose(left, fighter(1), 1, 0);
    const QImage stage = panel.tree().image(4);

    const QColor ink = rgb(0.12, 0.13, 0.18);
    const QColor carrot = rgb(1.00, 0.55, 0.15);
    EXPECT_TRUE(near(colourAt(stage, {60, 48.5}), fighterColours(0).main, 0.06)) << "blue hat";
    EXPECT_TRUE(near(colourAt(stage, {200, 48.5}), fighterColours(1).main, 0.06)) << "red hat";
    EXPECT_TRUE(near(colourAt(stage, {62, 40}), ink, 0.06)) << "eye of the one facing right";
    EXPECT_TRUE(near(colourAt(stage, {70, 36.3}), carrot, 0.06)) << "nose pointing right";
    EXPECT_TRUE(near(colourAt(stage, {198, 40}), ink, 0.06)) << "eye of the one facing left";
    EXPECT_TRUE(near(colourAt(stage, {190, 36.3}), carrot, 0.06)) << "nose pointing left";
    EXPECT_TRUE(near(colourAt(stage, {60, 3}), rgb(0.80, 0.87, 0.97), 0.15)) << "the bottom ball on the floor";
    EXPECT_EQ(colourAt(stage, {130, 40}).alpha(), 0) << "nothing between them";
}

TEST_F(SnowmanFightPanelTest, PoseScalesMirrorsAndLeansTheFigure)
{
    struct Row {
        double squash;
        std::optional<double> wide;
        double way;
        double width; // expected horizontal factor, before the way
    };
    // Where no width is given it is 1 / √squash, with squash taken as at least 0.5: 4 gives 0.5,
    // and 0.25 gives about 1.41. A given width replaces this, as in the last row.
    const std::vector<Row> rows{
        {1, {}, 1, 1},
        {0.25, {}, 1, 1 / std::sqrt(0.5)}, // the width grows no further than for half the height
        {4, {}, -1, 0.5},
        {0.8, 1.3, -1, 1.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.squash);
        Pose pose;
        pose.x = 150;
        pose.lift = 7;
        pose.squash = row.squash;
        pose.wide = row.wide;
        pose.way = row.way;
        panel.applyPose(pose, fighter(0), 0.5, 100);
        const Layer& root = *fighter(0).root;
        // The scale affects the transform alone: x is 150 - 100 = 50, and the lift stays 7.
        EXPECT_EQ(root.position(), QPointF(50, 7));
        // The second row gives 0.5 · 1.41, about 0.71, across and 0.5 · 0.25 = 0.125 up. A way of
        // -1 turns the sign of the horizontal factor only.
        EXPECT_NEAR(root.transform().m11(), 0.5 * row.way * row.width, tolerance);
        EXPECT_NEAR(root.transform().m22(), 0.5 * row.squash, tolerance);
        EXPECT_NEAR(root.transform().m12(), 0, tolerance);
    }

    // A lean tips the head towards the side the snowman faces, either way.
    for (const double way : {1.0, -1.0}) {
        Pose pose;
        pose.x = 150;
        pose.way = way;
        pose.lean = 0.3;
        panel.applyPose(pose, fighter(0), 1, 0);
        // The point is 70 pt straight above the anchor, so a lean of 0.3 moves it by 70 · sin 0.3,
        // about 20.7 pt. Multiplying by the way makes forwards positive for both directions.
        const QPointF head = onStage(*fighter(0).root, {35, 70});
        EXPECT_GT((head.x() - 150) * way, 10) << "way " << way;
    }
}

TEST_F(SnowmanFightPanelTest, PoseTurnsTheArmsAndShowsWhatTheFighterHolds)
{
    Pose pose;
    pose.front = std::numbers::pi / 2;
    pose.back = -0.5;
    pose.face = Pose::Face::dizzy;
    pose.hat = false;
    pose.holding = true;
    pose.flag = true;
    panel.applyPose(pose, fighter(1), 1, 0);
    const auto& layers = fighter(1);
    // Anticlockwise: the front arm's mitten points left.
    const QPointF mitten = onStage(*layers.front, {5, 18});
    EXPECT_LT(mitten.x(), onStage(*layers.front, {5, 0}).x() - 15);
    EXPECT_NEAR(layers.back->transform().m12(), std::sin(-0.5), tolerance);
    // Copies of a QImage that share their pixels have the same cache key, so equality means that
    // the panel's ready picture was set, not one painted anew.
    EXPECT_EQ(layers.face->contents().cacheKey(), panel.faces()[std::size_t(Pose::Face::dizzy)].cacheKey());
    EXPECT_TRUE(layers.hat->isHidden());
    EXPECT_FALSE(layers.held->isHidden());
    EXPECT_FALSE(layers.flag->isHidden());
    EXPECT_TRUE(layers.emote->isHidden());
    EXPECT_TRUE(layers.bubble->isHidden());

    pose.hat = true;
    pose.holding = false;
    pose.flag = false;
    // Layers keep their state between poses, so each switch has to work in both directions.
    panel.applyPose(pose, layers, 1, 0);
    EXPECT_FALSE(layers.hat->isHidden());
    EXPECT_TRUE(layers.held->isHidden());
    EXPECT_TRUE(layers.flag->isHidden());
}

TEST_F(SnowmanFightPanelTest, SignAndBubbleReadTheRightWayRoundOnAMirroredFigure)
{
    for (const double way : {1.0, -1.0}) {
        SCOPED_TRACE(way);
        Pose pose;
        pose.x = 150;
        pose.way = way;
        pose.emote = Pose::Emote::heart;
        pose.bubble = 0.5;
        panel.applyPose(pose, fighter(0), 1, 0);
        const auto& layers = fighter(0);
        EXPECT_FALSE(layers.emote->isHidden());
        EXPECT_EQ(layers.emote->contents().cacheKey(), panel.emotes()[std::size_t(Pose::Emote::heart)].cacheKey());
        // The sign's left end stays left on the stage even under a flipped root, so the layer has
        // to be flipped once more itself.
        EXPECT_LT(onStage(*layers.emote, {0, 9}).x(), onStage(*layers.emote, {14, 9}).x());
        EXPECT_FALSE(layers.bubble->isHidden());
        // 88 pt at a bubble of 0.5 make 44. Without the second flip the difference would be -44 on
        // the mirrored figure.
        const double across = onStage(*layers.bubble, {88, 0}).x() - onStage(*layers.bubble, {0, 0}).x();
        EXPECT_NEAR(across, 44, 1e-6) << "half size, left to right";
    }
    Pose pose;
    pose.bubble = 0;
    panel.applyPose(pose, fighter(0), 1, 0);
    EXPECT_TRUE(fighter(0).bubble->isHidden());
    EXPECT_TRUE(fighter(0).emote->isHidden());
}

TEST_F(SnowmanFightPanelTest, HiddenPoseHidesTheRootAndLeavesTheRestAsItWas)
{
    Pose pose;
    pose.x = 80;
    pose.holding = true;
    panel.applyPose(pose, fighter(0), 1, 0);
    const QTransform before = fighter(0).root->transform();

    Pose hidden;
    hidden.visible = false;
    hidden.x = 10;
    // Scale and x differ from the first pose, so any change beyond hiding the root would show
    // below.
    panel.applyPose(hidden, fighter(0), 2, 0);
    EXPECT_TRUE(fighter(0).root->isHidden());
    EXPECT_EQ(fighter(0).root->position(), QPointF(80, 0));
    EXPECT_EQ(fighter(0).root->transform(), before);
    EXPECT_FALSE(fighter(0).held->isHidden());
}

TEST_F(SnowmanFightPanelTest, TossedFlagFliesForSevenTenthsOfASecondAndFades)
{
    ShownBout bout;
    bout.scale = 0.5;
    bout.tossed = ShownBout::Tossed{120, 30, -1, 2};
    Layer& flag = panel.tossedFlag();

    // 0.35 s of the 0.7 s have passed since the toss at 2. The -1 sends the flag left, to 120 - 20
    // - 27.5 = 72.5, at a height of 15 + 55 = 70.
    bout.age = 2.35; // halfway
    panel.showTossedFlag(bout, 20);
    EXPECT_FALSE(flag.isHidden());
    EXPECT_NEAR(flag.position().x(), 120 - 20 - 55 * 0.5, tolerance);
    EXPECT_NEAR(flag.position().y(), 0.5 * 30 + 55, tolerance);
    EXPECT_NEAR(flag.opacity(), 0.75, tolerance);

    bout.age = 2.7;
    panel.showTossedFlag(bout, 20);
    EXPECT_TRUE(flag.isHidden());
    bout.tossed.reset();
    // 2.1 falls within the flight above, so here the missing toss alone hides the flag.
    bout.age = 2.1;
    panel.showTossedFlag(bout, 20);
    EXPECT_TRUE(flag.isHidden());
}

TEST_F(SnowmanFightPanelTest, MoundGrowsInAndShrinksAwayAfterTheEnd)
{
    ShownBout bout;
    bout.scale = 1;
    bout.men[0].x = 100;
    bout.men[0].pileAt = 3;
    Layer& mound = *panel.mounds()[0];

    // Half size 0.125 s after pileAt means that the growth takes 0.25 s.
    bout.age = 3.125; // halfway into its growth
    panel.showMoundAndHat(0, bout, 0);
    EXPECT_FALSE(mound.isHidden());
    EXPECT_EQ(mound.position(), QPointF(100, 0));
    EXPECT_NEAR(mound.transform().m11(), 0.5, tolerance);
    EXPECT_TRUE(panel.mounds()[1]->isHidden()) << "the other fighter stands";

    bout.endedAt = 5;
    // The fade starts 1.3 s after the end and lasts 0.6 s, so half is left after 0.3 s and nothing
    // at 1.9 s. The growth is long over by then and no longer affects the size.
    bout.age = 5 + 1.3 + 0.3; // halfway through the ending fade
    panel.showMoundAndHat(0, bout, 0);
    EXPECT_NEAR(mound.transform().m11(), 0.5, tolerance);
    bout.age = 5 + 1.9;
    panel.showMoundAndHat(0, bout, 0);
    EXPECT_NEAR(mound.transform().m11(), 0, tolerance);
}

TEST_F(SnowmanFightPanelTest, FlyingHatArcsBackwardsAndRestsTilted)
{
    ShownBout bout;
    bout.scale = 1;
    bout.men[1].x = 200;
    bout.men[1].lastWay = 1;
    bout.men[1].hatFrom = 1;
    Layer& hat = *panel.flyingHats()[1];

    // The flight lasts 0.95 s from hatFrom. With lastWay 1 backwards is to the left, and halfway
    // the hat has covered 9 of its 18 pt.
    bout.age = 1 + 0.95 / 2;
    panel.showMoundAndHat(1, bout, 0);
    EXPECT_FALSE(hat.isHidden());
    EXPECT_NEAR(hat.position().x(), 200 - 9, tolerance);
    EXPECT_NEAR(hat.position().y(), 36 + 62, tolerance);

    // Once landed, the hat keeps its place and tilt until the bout's ending removes it.
    bout.age = 5;
    panel.showMoundAndHat(1, bout, 0);
    EXPECT_NEAR(hat.position().x(), 200 - 18, tolerance);
    EXPECT_NEAR(hat.position().y(), 22, tolerance);
    EXPECT_NEAR(hat.transform().m12(), std::sin(-0.22), tolerance);

    bout.endedAt = 3;
    bout.age = 3 + 1.9;
    panel.showMoundAndHat(1, bout, 0);
    EXPECT_TRUE(hat.isHidden());
}

TEST_F(SnowmanFightPanelTest, HatWornByTheOtherFollowsItsLeanAndSquashAndHidesWithIt)
{
    ShownBout bout;
    bout.scale = 1;
    bout.men[0].hatFrom = 1;
    bout.men[0].wornBy = 1;
    bout.men[1].size = 0.5;
    bout.age = 4;
    Pose& wearer = bout.poses[1];
    wearer.x = 150;
    wearer.lift = 4;
    wearer.way = -1;
    wearer.lean = 0.2;
    wearer.squash = 0.8;
    Layer& hat = *panel.flyingHats()[0];

    panel.showMoundAndHat(0, bout, 50);
    // The height uses the wearer's size and squash, not those of the hat's owner: 23.2. Tipped by
    // 0.2 it puts the hat at x 100 - 4.61 = 95.39 and y 4 + 22.74 = 26.74.
    const double h = 58 * 0.5 * 0.8;
    const double angle = 0.2; // −lean · way
    EXPECT_FALSE(hat.isHidden());
    EXPECT_NEAR(hat.position().x(), 100 - std::sin(angle) * h, tolerance);
    EXPECT_NEAR(hat.position().y(), 4 + std::cos(angle) * h, tolerance);
    // The hat tilts 0.2 beyond the wearer's lean and is scaled by the wearer's size: 0.5 · cos
    // 0.4, about 0.46.
    EXPECT_NEAR(hat.transform().m11(), 0.5 * std::cos(angle + 0.2), tolerance);

    wearer.visible = false;
    panel.showMoundAndHat(0, bout, 50);
    EXPECT_TRUE(hat.isHidden());
}

TEST_F(SnowmanFightPanelTest, PuffsFallNoLowerThanAPointAndStayHiddenOnceSpent)
{
    random.fraction = 0; // angle 0.15, weakest, smallest, shortest
    panel.spawnPuffs(1, 50, 2, 100);
    const SnowmanFightPanel::Puff& puff = panel.puffs()[0];
    EXPECT_EQ(panel.nextPuff(), 1);
    EXPECT_NEAR(puff.life, 0.3, tolerance);
    EXPECT_EQ(puff.layer->bounds(), QRectF(0, 0, 2, 2));
    EXPECT_EQ(puff.layer->backgroundColor(), rgb(1, 1, 1));

    // 0.2 of the 0.3 s remain. That share, 2/3, is the opacity, and the size shrinks with it from
    // 1 towards 0.5, now about 0.83.
    panel.stepPuffs(0.1);
    EXPECT_FALSE(puff.layer->isHidden());
    EXPECT_NEAR(puff.layer->opacity(), 2.0 / 3, 1e-6);
    EXPECT_NEAR(puff.layer->transform().m11(), 0.5 + 0.5 * 2.0 / 3, 1e-6);
    for (int i = 0; i < 3; ++i)
        panel.stepPuffs(0.1);
    EXPECT_EQ(puff.y, 1);
    EXPECT_LE(puff.life, 0);
    // Further steps must not bring a spent puff back, as its layer stays in place for reuse.
    panel.stepPuffs(0.1);
    EXPECT_TRUE(puff.layer->isHidden());
    panel.stepPuffs(0.1);
    EXPECT_TRUE(puff.layer->isHidden());
}

TEST_F(SnowmanFightPanelTest, PuffsAreReusedInTurnAndClearedAtOnce)
{
    panel.spawnPuffs(50, 10, 10, 70);
    panel.spawnSweatDrop(20, 40, -1);
    EXPECT_EQ(panel.puffs()[50].layer->backgroundColor(), rgb(0.55, 0.82, 1.0));
    EXPECT_LT(panel.puffs()[50].dx, 0) << "the drop flies off backwards";
    // The first 50 puffs took slots 0 to 49 and the drop slot 50. These ten take 51 to 55 and then
    // 0 to 4, so slot 61 - 56 = 5 is next.
    panel.spawnPuffs(10, 10, 10, 70);
    EXPECT_EQ(panel.nextPuff(), 61 - SnowmanFightPanel::puffCount);
    // A step first, so that there are puffs in motion for hidePuffs to clear. It has to set life
    // to exactly 0, not just below.
    panel.stepPuffs(0.01);
    panel.hidePuffs();
    EXPECT_TRUE(std::all_of(panel.puffs().begin(), panel.puffs().end(),
        [](const SnowmanFightPanel::Puff& p) { return p.life == 0 && p.layer->isHidden(); }));
}

TEST_F(SnowmanFightPanelTest, FrameShowsTheBallsInFlightAndTheWallGrowingFromTheFloor)
{
    ShownBout bout;
    bout.scale = 0.5;
    bout.poses[0].x = 150;
    bout.poses[1].x = 250;
    bout.balls = {{{130, 30, 1.2}, {140, 20, 1}, {150, 10, 1}, {160, 5, 1}}};
    // Only the first two entries count; the other two ball layers stay hidden although the array
    // holds values for them.
    bout.flying = 2;
    bout.wallX = 200;
    bout.wallHeight = 0.5;
    panel.show(bout, true, 1.0 / 60);

    EXPECT_EQ(fighter(0).root->position(), QPointF(150, 0)) << "a rig without a frame stands at 0";
    EXPECT_NEAR(fighter(1).root->transform().m11(), 0.5, tolerance);
    EXPECT_FALSE(panel.thrown()[0]->isHidden());
    EXPECT_EQ(panel.thrown()[0]->position(), QPointF(130, 30));
    // The ball's own size times the bout's scale, 1.2 · 0.5. Its position is not scaled.
    EXPECT_NEAR(panel.thrown()[0]->transform().m11(), 0.6, tolerance);
    EXPECT_FALSE(panel.thrown()[1]->isHidden());
    EXPECT_TRUE(panel.thrown()[2]->isHidden());
    EXPECT_TRUE(panel.thrown()[3]->isHidden());
    EXPECT_FALSE(panel.wall().isHidden());
    EXPECT_EQ(panel.wall().position(), QPointF(200, 0));
    EXPECT_NEAR(panel.wall().transform().m22(), 0.25, tolerance);

    // The count may exceed the four ball layers, so it must be capped before it serves as an
    // index.
    bout.flying = 5; // a fifth flies unseen
    bout.wallHeight = 0;
    panel.show(bout, true, 1.0 / 60);
    EXPECT_TRUE(std::none_of(panel.thrown().begin(), panel.thrown().end(), [](Layer* l) { return l->isHidden(); }));
    EXPECT_TRUE(panel.wall().isHidden());
}

TEST(SnowmanFightPuppetTest, TakesTheRedFighterOutOfItsRigForAHost)
{
    test::FixedRandom random;
    SnowmanFightPuppet puppet(random);
    const auto& rigStage = puppet.rig().fighters()[0].root->parent()->sublayers();
    // One layer fewer than the 68 of a whole rig, because the red fighter's root has left the
    // stage.
    EXPECT_EQ(rigStage.size(), 2 + 1 + 1 + 2 + 1 + 4 + 56U);
    // The rig still points to the root it gave up, which has no parent until a host adopts it.
    EXPECT_EQ(puppet.layers().root, puppet.rig().fighters()[1].root);
    EXPECT_EQ(puppet.layers().root->parent(), nullptr);

    Layer host;
    host.setBounds(QRectF(0, 0, 120, 80));
    puppet.adoptInto(host);
    ASSERT_EQ(host.sublayers().size(), 1U);
    EXPECT_EQ(host.sublayers()[0].get(), puppet.layers().root);

    Pose pose;
    pose.x = 90;
    pose.way = -1;
    puppet.pose(pose);
    EXPECT_EQ(puppet.layers().root->position(), QPointF(90, 0));
    // The puppet is posed at a scale of 22/29, about 0.76, and without an offset, so x stays 90.
    // The way of -1 gives the sign.
    EXPECT_NEAR(puppet.layers().root->transform().m11(), -22.0 / 29, tolerance);
}

} // namespace
} // namespace nivola::snowman
