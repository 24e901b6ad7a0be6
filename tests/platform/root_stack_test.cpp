#include "platform/layer.h"
#include "platform/x11/root_stack.h"

#include <gtest/gtest.h>

namespace nivola::platform::x11 {
namespace {

std::vector<xcb_window_t> order(const RootStack& stack)
{
    std::vector<xcb_window_t> windows;
    for (const RootChild& child : stack.children())
        windows.push_back(child.window);
    return windows;
}

RootStack threeWindows()
{
    RootStack stack;
    stack.reset({{1, QRect(0, 0, 10, 10), true}, {2, QRect(), true}, {3, QRect(), false}});
    return stack;
}

// The root's stacking follows the protocol's events: new and reparented windows on top,
// ConfigureNotify naming the sibling below, none meaning the bottom.
TEST(RootStack, FollowsTheEventsOfTheRootsChildren)
{
    RootStack stack = threeWindows();
    stack.created(4, QRect(5, 5, 20, 20));
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{1, 2, 3, 4}));
    EXPECT_FALSE(stack.find(4)->mapped);

    stack.configured(4, QRect(6, 6, 20, 20), 1); // directly above 1
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{1, 4, 2, 3}));
    EXPECT_EQ(stack.find(4)->geometry, QRect(6, 6, 20, 20));

    stack.configured(3, QRect(), XCB_WINDOW_NONE); // to the bottom
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{3, 1, 4, 2}));

    stack.configured(1, QRect(), 99); // a sibling not known yet: stays in place, takes its geometry
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{3, 1, 4, 2}));

    stack.circulated(3, true);
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{1, 4, 2, 3}));
    stack.circulated(2, false);
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{2, 1, 4, 3}));

    stack.mapped(4, true);
    EXPECT_TRUE(stack.find(4)->mapped);
    stack.destroyed(1);
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{2, 4, 3}));
    EXPECT_EQ(stack.indexOf(1), -1);

    // A window made again under a reused id goes on top, once.
    stack.created(2, QRect());
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{4, 3, 2}));
}

TEST(RootStack, EventsForStrangersChangeNothing)
{
    RootStack stack = threeWindows();
    stack.configured(7, QRect(), 1);
    stack.mapped(7, true);
    stack.circulated(7, true);
    stack.destroyed(7);
    EXPECT_EQ(order(stack), (std::vector<xcb_window_t>{1, 2, 3}));
}

} // namespace
} // namespace nivola::platform::x11
