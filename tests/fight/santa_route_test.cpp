/*
 * Checks how the route groups screens into rows: neighbours join when the gap between them is
 * small and they share enough height, and rows run from the highest down, each from left to right.
 * The y axis points up, so a screen at y 1080 stands above one at 0.
 */
#include "fight/layer.h"
#include "fight/santa_route.h"

#include <gtest/gtest.h>

namespace nivola::fight {
namespace {

using Rows = std::vector<std::vector<QRectF>>;

VisitScreen shown(const QRectF& frame)
{
    return {{frame, frame}, true, std::nullopt};
}

// Reduces the screens to their frames, so that a whole set of rows can be compared at once.
Rows framesOf(const std::vector<std::vector<VisitScreen>>& rows)
{
    Rows frames;
    for (const auto& row : rows) {
        frames.emplace_back();
        for (const VisitScreen& screen : row)
            frames.back().push_back(screen.frame);
    }
    return frames;
}

TEST(SantaRoute, ScreensSideBySideMakeRowsHigherRowsFirst)
{
    const QRectF main{0, 0, 1920, 1080};
    const QRectF right{1922, 0, 1920, 1080};
    const QRectF farRight{1922.5, 0, 1920, 1080};
    // Its top edge is at -841 + 1080 = 239, and the main screen begins at 0.
    const QRectF lowRight{1920, -841, 1920, 1080}; // overlaps the main screen by 239 pt
    const QRectF touchingRight{1920, -840, 1920, 1080}; // by 240 pt
    const QRectF above{0, 1080, 1920, 1080};
    const QRectF left{-1280, 100, 1280, 1024};
    VisitScreen hidden = shown(right);
    hidden.shown = false;
    struct Row {
        const char* name;
        std::vector<VisitScreen> screens;
        Rows rows;
    };
    // Some rows list the screens out of order, so the expected order must come from the route. In
    // the last row both right-hand screens could join the main one; the one sharing 1080 pt of
    // height wins over the one sharing 240.
    const std::vector<Row> rows{
        {"no screen shown", {hidden}, {}},
        {"a 2 pt gap joins", {shown(right), shown(main)}, {{main, right}}},
        {"a 2.5 pt gap parts", {shown(main), shown(farRight)}, {{main}, {farRight}}},
        {"an overlap of 239 pt parts", {shown(main), shown(lowRight)}, {{main}, {lowRight}}},
        {"an overlap of 240 pt joins", {shown(main), shown(touchingRight)}, {{main, touchingRight}}},
        {"stacked: the upper row first", {shown(main), shown(above)}, {{above}, {main}}},
        {"a screen not shown in none", {shown(main), hidden, shown(left)}, {{left, main}}},
        {"the larger overlap joins, the other rows alone", {shown(main), shown(touchingRight), shown(right)},
            {{main, right}, {touchingRight}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(framesOf(SantaRoute::rows(row.screens)), row.rows);
    }
}

} // namespace
} // namespace nivola::fight
