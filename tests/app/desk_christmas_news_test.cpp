#include "app/desk_christmas_news.h"
#include "app/layer.h"
#include "platform/coordinate_space.h"

#include <gtest/gtest.h>
#include <vector>

namespace nivola::app {
namespace {

// Two screens side by side: the primary 1920 × 1080 points at one pixel a point, a second
// 1280 × 800 points at two pixels a point to its right.
CoordinateSpace twoScreens()
{
    return CoordinateSpace({{QRect(0, 0, 1920, 1080), 1, QRect(0, 0, 1920, 1080)},
        {QRect(1920, 0, 1280, 800), 2, QRect(1920, 0, 2560, 1600)}});
}

TEST(NewsDesktopScreen, IsTheActiveWindowsScreenElseThePointersElseThePrimary)
{
    struct Case {
        const char* name;
        std::optional<QRect> active; // X11's pixels
        std::optional<QPointF> pointer; // Qt's points
        std::optional<std::size_t> screen;
    };
    const std::vector<Case> cases{
        {"a window on the second screen, the pointer on the first", QRect(2600, 200, 1200, 900), QPointF(100, 100), 1},
        // In points the window's middle, 3800, would lie past both screens.
        {"a window in the second screen's right half", QRect(3400, 400, 800, 600), std::nullopt, 1},
        {"a window across both, its middle on the first", QRect(1000, 100, 1200, 500), QPointF(2500, 100), 0},
        {"no active window", std::nullopt, QPointF(2500, 100), 1},
        {"an active window off every screen", QRect(-3000, -3000, 100, 100), QPointF(2500, 100), 1},
        {"no window, no pointer", std::nullopt, std::nullopt, 0},
        {"the pointer off every screen", std::nullopt, QPointF(-50, -50), 0},
    };
    const CoordinateSpace space = twoScreens();
    for (const Case& c : cases)
        EXPECT_EQ(userScreen(space, c.active, c.pointer), c.screen) << c.name;
    EXPECT_EQ(userScreen(CoordinateSpace({}), QRect(0, 0, 10, 10), QPointF(1, 1)), std::nullopt) << "no screens";
}

} // namespace
} // namespace nivola::app
