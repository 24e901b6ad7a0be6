#include "app/desk_review_snowman.h"
#include "app/layer.h"
#include "platform/coordinate_space.h"

#include <gtest/gtest.h>

namespace nivola::app {
namespace {

// The review snowman's panel stands at the main screen's bottom right, on the screen's bottom
// or, where a dock lies under it, on the dock's top, clear of its icons.
TEST(DeskReviewSnowmanPlace, StandsClearOfADockUnderIt)
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    const CoordinateSpace space({{left, 1.0, left}, {right, 1.0, right}});
    const QSize panel(400, 380);
    struct Case {
        const char* what = nullptr;
        QRect band; // the dock's, root pixels
        DockEdge edge = DockEdge::bottom;
        bool autohide = false;
        int bottom = 0; // of the area the panel stands in
    };
    const Case cases[]{
        {"a dock across the seam", QRect(1720, 1032, 400, 48), DockEdge::bottom, false, 1031},
        {"a dock in the screen's middle", QRect(760, 1032, 400, 48), DockEdge::bottom, false, 1079},
        {"a dock on the other screen", QRect(2600, 1032, 400, 48), DockEdge::bottom, false, 1079},
        {"a dock across the seam that hides", QRect(1720, 1032, 400, 48), DockEdge::bottom, true, 1079},
        {"a panel at the right edge", QRect(1872, 0, 48, 1080), DockEdge::right, false, 1079},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DockReading dock;
        dock.frame = c.band;
        dock.ledge = c.band;
        dock.edge = c.edge;
        dock.autohide = c.autohide;
        const QRect area = DeskReviewSnowman::standingArea(left, panel, {dock}, space);
        EXPECT_EQ(area.bottom(), c.bottom);
        EXPECT_EQ(area.right(), left.right());
        EXPECT_EQ(area.top(), left.top());
    }
}

} // namespace
} // namespace nivola::app
