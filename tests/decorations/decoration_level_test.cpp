#include "decorations/decoration_level.h"
#include "decorations/layer.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

using namespace decorationLevel;

// A screen with a 60 pt dock band at the bottom and a top bar, and a second one, to its right,
// with a dock on its left edge.
const DecorationScreens dockedScreens{
    {{{0, 0, 1920, 1080}, {0, 60, 1920, 990}}, QString("A"), 1},
    {{{1920, 0, 1280, 1024}, {1990, 0, 1210, 1024}}, QString("B"), 1},
};

TEST(DecorationLevel, docksReserveBandsAtTheBottomLeftAndRightButNeverTheTop)
{
    EXPECT_EQ(dockAreas(dockedScreens), (std::vector<QRectF>{{0, 0, 1920, 60}, {1920, 0, 70, 1024}}));
    EXPECT_TRUE(dockAreas({{{{0, 0, 800, 600}, {0, 0, 800, 570}}, std::nullopt, 1}}).empty());
    EXPECT_TRUE(dockAreas({}).empty());
}

TEST(DecorationLevel, onlyTheDrawingOverTheDockLiftsThePanel)
{
    const std::vector<QRectF> areas = dockAreas(dockedScreens);
    struct Row {
        QRectF frame;
        FigurePlace place{};
    };
    const Row rows[] = {
        {{500, 58, 76, 136}, FigurePlace::desktop}, // only the margin over the band
        {{500, 48, 76, 136}, FigurePlace::desktop}, // drawing and band touch
        {{500, 47, 76, 136}, FigurePlace::overDock},
        // A half-size candle, 38 wide, loses a quarter of its width at each side and 12 at the bottom.
        {{1920 - 28.5 - 0.1, 400, 38, 68}, FigurePlace::desktop},
        {{1920 - 28.5 + 0.1, 400, 38, 68}, FigurePlace::overDock},
        {{1900, 400, 120, 100}, FigurePlace::overDock}, // the second screen's left dock
        {{900, 500, 76, 136}, FigurePlace::desktop},
    };
    for (const Row& row : rows)
        EXPECT_EQ(placeFor(row.frame, areas), row.place) << row.frame.x() << ", " << row.frame.y();
}

} // namespace
} // namespace nivola::decorations
