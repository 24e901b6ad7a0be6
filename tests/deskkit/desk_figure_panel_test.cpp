#include "deskkit/desk_figure_panel.h"
#include "deskkit/layer.h"
#include "platform/figure_levels.h"

#include <gtest/gtest.h>
#include <vector>

namespace nivola::deskkit {
namespace {

// Desk things stand in front of the windows, or just above the desktop while they stay behind
// them; a window top keeps its figure over its window either way; decorations ignore the setting.
TEST(DeskFigureLevel, IsTheLevelOfThePlaceAndTheSetting)
{
    struct Row {
        FigurePlace place;
        int inFront; // while desk things stand in front of windows
        int behind; // while they stay behind windows
    };
    const std::vector<Row> rows{
        {FigurePlace::ground, figureLevel::front, figureLevel::deskLevel},
        {FigurePlace::windowTop, figureLevel::front, figureLevel::front},
        {FigurePlace::overFigures, figureLevel::front + 1, figureLevel::deskLevel + 1},
        {FigurePlace::desktop, figureLevel::deskLevel, figureLevel::deskLevel},
        {FigurePlace::overDock, windowLevel::dock + 1, windowLevel::dock + 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.place));
        EXPECT_EQ(deskFigureLevel(row.place, false), row.inFront);
        EXPECT_EQ(deskFigureLevel(row.place, true), row.behind);
    }
    EXPECT_LT(deskFigureLevel(FigurePlace::desktop, false), windowLevel::normal) << "behind application windows";
    EXPECT_GT(deskFigureLevel(FigurePlace::overDock, false), windowLevel::dock);
    EXPECT_LT(deskFigureLevel(FigurePlace::overDock, false), figureLevel::front);
}

} // namespace
} // namespace nivola::deskkit
