/*
 * Checks the drawing of one tree and the desk panel that carries it. The TreeView tests lay a view
 * out, call show(), then change it through blink() or the rig's transform and read back its
 * pictures, its composed image or its outline. The TreePanel tests draw through panel.view() first
 * and then call layOut() with the frame, the windows in front and two switches, hidden and
 * takesMouse; those decide where the panel stands, shows and takes the pointer. Points on the tree
 * are measured upwards from its foot, image rows downwards from the top, so several checks convert
 * between the two.
 */
#include "trees/layer.h"
#include "trees/tree_panel.h"

#include "core/settings_mirrors.h"
#include "deskkit/desk_board.h"
#include "deskkit/desk_boards.h"
#include "kit/figure/layer.h"
#include "kit/figure/rgb.h"
#include "platform/coordinate_space.h"
#include "platform/figure_levels.h"
#include "platform/null_desktop.h"
#include "support/canvas_probe.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "trees/tree_art.h"
#include "trees/tree_view.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace nivola::trees {
namespace {

// The lights are needed here: without them the two lit pictures stay empty and there is nothing to
// blink.
const TreeTrims dressed{TreeTrim::baubles, TreeTrim::lights};

// Lays `view` out for a tree of `shape` and draws it at `scale`.
void showTree(TreeView& view, const TreeShape& shape, const TreeTrims& trims, double scale = 1)
{
    // show() draws with the size and base it finds, so both are set before it.
    view.size = TreePanel::frameFor({0, 0}, shape).size();
    view.base = TreePanel::baseFor(shape);
    view.show(shape, TreeTopper::star, trims, scale);
}

// The canvas area, in points y down, that the view's layer tree repaints for what changed.
QRect changedArea(TreeView& view)
{
    // Taking the changes also clears them, so a call reports what has changed since the call
    // before.
    return view.layers().takeChanges().boundingRect();
}

// Where the lights glow (canvas points, y down), from the bulbs and the glow's reach.
QRectF lightsArea(const TreeView& view, const TreeShape& shape)
{
    QRectF area;
    // The glow reaches 4 × 0.27 = 1.08 ornament sizes from the bulb to each side.
    const double glow = 4 * 0.27 * TreeShape::ornamentSize(shape.level);
    for (const TreeArt::Bulb& bulb : TreeArt::lights(shape.level, shape.tiers)) {
        const QPointF at = view.base + bulb.point;
        // Bulbs are measured up from the foot. Subtracting from the height turns that into a
        // distance from the top, and one glow less gives the upper edge of the square.
        area |= QRectF(at.x() - glow, view.size.height() - at.y() - glow, 2 * glow, 2 * glow);
    }
    return area;
}

TEST(TreeView, DrawsItsPicturesAtTheScreensScale)
{
    TreeView view;
    view.size = QSizeF(150.3, 200);
    view.base = QPointF(75.15, 8);
    view.show(TreeShape(0), std::nullopt, dressed, 2);
    const QImage whole = view.layers().image(2);
    // 150.3 × 2 = 300.6 pixels, which rounds to 301.
    EXPECT_EQ(whole.size(), QSize(301, 400));
    for (const TreePicture* layer : {&view.green(), &view.decor(), &view.lit(0), &view.lit(1)}) {
        EXPECT_EQ(layer->picture().devicePixelRatio(), 2);
        // Each picture holds only what it draws on, where it stands on the canvas.
        const QRectF frame = layer->frame();
        EXPECT_EQ(layer->picture().size(), (frame.size() * 2).toSize());
        EXPECT_TRUE(QRectF(QPointF(0, 0), view.size).contains(frame));
        EXPECT_LT(frame.width() * frame.height(), view.size.width() * view.size.height());
    }
    // The trunk's middle, just above where the tree's drawing puts the foot.
    const QPointF foot = TreeArt::canvasFoot(96, 42);
    // Row 376 is 12 points above the bottom edge. The base lies at 8, so this is 4 points up the
    // trunk.
    const QColor trunk = whole.pixelColor(int(2 * foot.x()), 400 - 2 * 12);
    EXPECT_EQ(trunk.alpha(), 255);
    EXPECT_GT(trunk.red(), trunk.blue());
}

TEST(TreeView, LeavesPicturesEmptyWhereNothingCanBeDrawn)
{
    // green and lit say whether that picture is expected to hold anything. An empty canvas or a
    // zero scale leaves both null, while missing lights affect the lit pictures alone.
    struct Row {
        std::string what;
        QSizeF size;
        double scale;
        TreeTrims trims;
        bool green;
        bool lit;
    };
    const std::vector<Row> rows{
        {"no canvas", {0, 0}, 1, dressed, false, false},
        {"no width", {0, 300}, 2, dressed, false, false},
        {"no scale", {200, 300}, 0, dressed, false, false},
        {"no lights", {200, 300}, 1, {TreeTrim::baubles}, true, false},
        {"lights", {200, 300}, 1, dressed, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TreeView view;
        view.size = row.size;
        view.base = QPointF(row.size.width() / 2, 8);
        view.show(TreeShape(1), std::nullopt, row.trims, row.scale);
        EXPECT_EQ(!view.green().picture().isNull(), row.green);
        EXPECT_EQ(!view.lit(0).picture().isNull(), row.lit);
        EXPECT_EQ(!view.lit(1).picture().isNull(), row.lit);
    }
}

TEST(TreeView, BlinksOneGroupAtATime)
{
    TreeView view;
    showTree(view, TreeShape(1), dressed);
    struct Row {
        int group;
        bool shows0;
        bool shows1;
    };
    // Group 2 belongs to neither picture, so both go dark; the last row checks that group 0 comes
    // back from there.
    for (const Row& row : std::vector<Row>{{0, true, false}, {1, false, true}, {2, false, false}, {0, true, false}}) {
        view.blink(row.group);
        EXPECT_EQ(!view.lit(0).isHidden(), row.shows0) << row.group;
        EXPECT_EQ(!view.lit(1).isHidden(), row.shows1) << row.group;
    }
}

TEST(TreeView, StandsUprightAfterBeingShownAgain)
{
    TreeView view;
    const TreeShape shape(2);
    showTree(view, shape, dressed);
    // Leaves the rig tilted and at half size, so the next show() has something to undo.
    view.rig().setTransform(TreeView::rigTransform(0.3, 0.5));
    showTree(view, shape, {TreeTrim::bells});
    EXPECT_TRUE(view.rig().transform().isIdentity());
    EXPECT_EQ(view.rig().mapToParent(QPointF(0, 0) + view.base), view.base);
}

// Turned or grown, the tree is drawn whole from its flattened pictures, with the glow of the
// group showing.
TEST(TreeView, DrawsTheTreeTurnedAboutItsFootWithItsLights)
{
    TreeView view;
    const TreeShape shape(3);
    const std::vector<TreeArt::Bulb> bulbs = TreeArt::lights(3, shape.tiers);
    // Follows a point of the tree into the image: turned about the foot, moved to the base, then
    // flipped, as image rows count downwards. It reads one pixel per point and so fits images
    // taken at scale 1 only.
    const auto pixel = [&](const QImage& image, QPointF tree, const QTransform& turn) {
        const QPointF at = view.base + turn.map(tree);
        return image.pixelColor(int(at.x()), int(view.size.height() - at.y()));
    };
    struct Row {
        double tilt;
        double scale;
        int group;
        double pixels; // a point
    };
    // The last row draws the pictures at two pixels a point while the image is still taken at one,
    // so pictures of a finer scale must land in the same places. The row with group 2 expects no
    // bulb to glow.
    const std::vector<Row> rows{{0, 1, 0, 1}, {0.3, 1, 1, 1}, {-0.2, 0.6, 0, 1}, {0.1, 1, 2, 1}, {0.3, 1, 1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.tilt) + " at scale " + std::to_string(row.pixels));
        showTree(view, shape, dressed, row.pixels);
        const QTransform turn = TreeView::rigTransform(row.tilt, row.scale);
        view.blink(row.group);
        view.rig().setTransform(turn);
        const QImage image = view.layers().image(1);
        for (const QPointF part : {QPointF(0, 5), QPointF(0, 150), QPointF(-40, 100)})
            EXPECT_EQ(pixel(image, part, turn).alpha(), 255) << part.x() << ", " << part.y();
        // A point above the topper, turned along with the tree, must stay clear.
        EXPECT_EQ(pixel(image, {0, shape.height + 2 * TreeShape::topperSize(3) + 20}, turn).alpha(), 0);
        for (const TreeArt::Bulb& bulb : bulbs) {
            const QColor c = TreeArt::bulbColours[std::size_t(bulb.colour)];
            // A glowing bulb shows its own colour raised by 0.3 in each channel. The check works
            // both ways: bulbs of the group showing must match it, and the others must not.
            const QColor lit = rgb(c.redF() + 0.3, c.greenF() + 0.3, c.blueF() + 0.3);
            EXPECT_EQ(test::near(pixel(image, bulb.point, turn), lit, 0.06), bulb.group == row.group)
                << bulb.point.x() << ", " << bulb.point.y();
        }
    }
}

// Only what changes is painted again: nothing for a still tree, the lights' area for a blink,
// the tree for a sway.
TEST(TreeView, RepaintsOnlyWhatChanged)
{
    TreeView view;
    const TreeShape shape(5);
    showTree(view, shape, dressed);
    view.blink(0);
    // Throws away the changes from the first drawing, which would otherwise be counted against the
    // still tree below.
    changedArea(view);

    // Setting the group already showing and the upright transform the rig already has must not
    // count as changes.
    view.blink(0);
    view.rig().setTransform(TreeView::rigTransform(0, 1));
    EXPECT_TRUE(changedArea(view).isEmpty()) << "a still tree";

    view.blink(1);
    const QRect blink = changedArea(view);
    EXPECT_FALSE(blink.isEmpty());
    // The blink may cover both groups, the one going dark and the one lighting up, so it is held
    // against the area of all bulbs with 2 points to spare on each side.
    EXPECT_TRUE(lightsArea(view, shape).adjusted(-2, -2, 2, 2).contains(QRectF(blink)))
        << "blinking repaints only the lights";

    view.rig().setTransform(TreeView::rigTransform(0.05, 1));
    const QRect sway = changedArea(view);
    // The tree's box with its top edge measured from the top of the canvas, as the changes are:
    // the height less the base and less the tree.
    const QRectF body(
        view.base.x() - shape.half, view.size.height() - view.base.y() - shape.height, 2 * shape.half, shape.height);
    EXPECT_TRUE(QRectF(sway).contains(body)) << "a sway repaints the tree";
}

TEST(TreeView, TakesThePointerOverItsOutlineAsItLeans)
{
    TreeView view;
    const TreeShape shape(2);
    showTree(view, shape, dressed);
    struct Row {
        std::string what;
        double tilt;
        double scale;
        QPointF point; // the tree's points, from the foot
        bool over;
    };
    const double top = shape.height + 2 * TreeShape::topperSize(2) + 10; // over the star
    // A negative tilt leans right: the star moves from (0, top) to (sin 0.3 × top, cos 0.3 × top)
    // and leaves its old place free. A scale of 0.5 halves distances from the foot, so the star of
    // a seedling is found at half the height.
    const std::vector<Row> rows{
        {"the trunk", 0, 1, {0, 5}, true},
        {"the middle", 0, 1, {0, 120}, true},
        {"the star", 0, 1, {0, top}, true},
        {"beside the top", 0, 1, {60, 200}, false},
        {"beside the trunk", 0, 1, {100, 5}, false},
        {"above the star", 0, 1, {0, top + 5}, false},
        {"the star, leaning right", -0.3, 1, {std::sin(0.3) * top, std::cos(0.3) * top}, true},
        {"where the star stood", -0.3, 1, {0, top}, false},
        {"the star of a seedling", 0, 0.5, {0, 0.5 * top}, true},
        {"above a seedling", 0, 0.5, {0, 0.5 * top + 10}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        view.rig().setTransform(TreeView::rigTransform(row.tilt, row.scale));
        const QPainterPath outline = view.outline();
        EXPECT_EQ(outline.contains(view.base + row.point), row.over);
    }
}

class TreePanelTest : public ::testing::Test {
protected:
    // Members are built from top to bottom and the later ones use the earlier: services takes the
    // levels, compositor and clock, boards takes services and space, and frame takes foot and
    // shape. Keep this order.
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    test::ManualClock clock;
    CoordinateSpace space = CoordinateSpace::current();
    FigureWindow::Services services{levels, compositor, clock};
    DeskBoards boards{services, space};
    TreeShape shape{2};
    QPointF foot{500, 100};
    QRectF frame = TreePanel::frameFor(foot, shape);

    void show(TreePanel& panel) { showTree(panel.view(), shape, dressed, panel.backingScale()); }
};

TEST_F(TreePanelTest, HasRoomForTheTreeAndAnyTopper)
{
    // m = 0.16 × 230 + 94 + 26 = 156.8; 230 + 8 + 2.4 × 25 + 18 tall.
    EXPECT_EQ(frame, QRectF(343.2, 92, 313.6, 316));
    // The base is the foot's place inside the frame, so the frame starts at the foot less the
    // base: 500 - 156.8 = 343.2 and 100 - 8 = 92.
    EXPECT_EQ(TreePanel::baseFor(shape), QPointF(156.8, 8));
}

TEST_F(TreePanelTest, StandsWhereItsFrameIsAndMovesOnlyForMoreThanAFifthOfAPoint)
{
    TreePanel panel(boards);
    show(panel);
    panel.layOut(frame, {}, false, false);
    EXPECT_EQ(panel.frame(), frame);
    const QRectF window = panel.figure().canvas();
    EXPECT_NEAR(window.x(), frame.x(), 0.5);
    EXPECT_NEAR(window.y(), frame.y(), 0.5);
    EXPECT_EQ(window.width(), frame.width());

    // The shift is 0.15 on both axes, about 0.21 along the diagonal, and still does not move the
    // panel: each axis is held against the fifth of a point by itself.
    panel.layOut(frame.translated(0.15, -0.15), {}, false, false);
    EXPECT_EQ(panel.frame(), frame);
    panel.layOut(frame.translated(0, 0.25), {}, false, false);
    EXPECT_EQ(panel.frame(), frame.translated(0, 0.25));
}

TEST_F(TreePanelTest, StandsAtTheLevelOfDeskThingsWhenMade)
{
    for (const bool behind : {false, true}) {
        // Set before the panel is made, because its level is checked right after construction and
        // again on the window once it is laid out.
        currentThingsBehindWindows = behind;
        TreePanel panel(boards);
        EXPECT_EQ(panel.level(), figureLevel::deskThing(behind));
        show(panel);
        panel.layOut(frame, {}, false, false);
        ASSERT_TRUE(panel.figure().board());
        EXPECT_EQ(levels.level(panel.figure().board()->window()), figureLevel::deskThing(behind));
    }
    // The setting outlives the test, so it is put back for the tests that run after this one in
    // the same process.
    currentThingsBehindWindows = false;
}

// The pointer reaches the tree only over its outline, outside the windows in front, and only
// while the owner lets it; never while the tree is hidden.
TEST_F(TreePanelTest, TakesThePointerOnlyOverTheTreeWhenLet)
{
    TreePanel panel(boards);
    show(panel);
    const QRectF cover(foot.x() - 200, foot.y() - 50, 200, 150); // left of the axis, up to y 100 above the foot
    struct Row {
        std::string what;
        std::vector<QRectF> covers;
        bool hidden;
        bool takesMouse;
        bool takes;
    };
    const std::vector<Row> rows{
        {"let", {}, false, true, true},
        {"not let", {}, false, false, false},
        {"hidden", {}, true, true, false},
        {"let, behind a window", {cover}, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // One panel goes through the rows in turn, so each layOut() must also undo the one before,
        // such as showing the tree again after the hidden row.
        panel.layOut(frame, row.covers, row.hidden, row.takesMouse);
        EXPECT_EQ(!panel.figure().inputShape().isEmpty(), row.takes);
        EXPECT_EQ(panel.figure().opacity(), row.hidden ? 0 : 1);
    }
    // These checks rely on the last row being the covered one. The cover spans x 300 to 500 and y
    // 50 to 200: the point at (480, 160) lies under it, while (520, 160) is free and on the tree.
    const QPointF base = panel.view().base;
    EXPECT_TRUE(panel.figure().inputShape().contains(base + QPointF(20, 60)));
    EXPECT_FALSE(panel.figure().inputShape().contains(base + QPointF(-20, 60))) << "under the window in front";
    EXPECT_FALSE(panel.figure().inputShape().contains(base + QPointF(120, 150))) << "beside the tree";
    EXPECT_FALSE(panel.figure().cutOut().isEmpty());
}

// Only where the tree is drawn does it show, and not under a window in front: beside its trunk,
// under its lowest branches, whatever stands there keeps its own presses.
TEST_F(TreePanelTest, ShowsOnlyWhereItIsDrawn)
{
    TreePanel panel(boards);
    showTree(panel.view(), shape, {}, panel.backingScale());
    // Spans x 450 to 550 and y 160 to 190, so the branch point 75 above the foot, at (500, 175),
    // is hidden under it.
    const QRectF cover(foot.x() - 50, foot.y() + 60, 100, 30);
    // The pointer is not let in here, yet the tree counts as showing: showsAt() does not depend on
    // takesMouse.
    panel.layOut(frame, {cover}, false, false);
    struct Row {
        std::string what;
        QPointF point; // from the foot
        bool shows;
    };
    const std::vector<Row> rows{
        {"the trunk", {0, 6}, true},
        {"beside the trunk, under the branches", {shape.trunkHalf + 12, 8}, false},
        {"the branches", {30, 40}, true},
        {"beside the branches", {shape.half + 6, 40}, false},
        {"the branches under a window in front", {0, 75}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(panel.showsAt(foot + row.point), row.shows) << row.what;
}

TEST_F(TreePanelTest, StopsTakingThePointerWhenItFades)
{
    TreePanel panel(boards);
    show(panel);
    panel.layOut(frame, {}, false, true);
    ASSERT_FALSE(panel.figure().inputShape().isEmpty());
    // The pointer must be let go as the fade starts, before the clock moves, so a tree still
    // partly visible no longer catches presses. The opacity reaches 0 after the full 0.4 s.
    panel.fadeTo(0, 0.4);
    EXPECT_TRUE(panel.figure().inputShape().isEmpty());
    clock.advance(0.4);
    EXPECT_EQ(panel.figure().opacity(), 0);
    panel.fadeTo(1, 0.4);
    clock.advance(0.4);
    EXPECT_EQ(panel.figure().opacity(), 1);
}

} // namespace
} // namespace nivola::trees
