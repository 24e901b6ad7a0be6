#include "platform/layer.h"
#include "platform/window_level.h"
#include "platform/x11/restack_plan.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace nivola::platform::x11 {
namespace {

using Kind = StackEntry::Kind;

// Window ids of the examples.
enum : xcb_window_t { desktopWindow = 1, panel, one, two, plank, helper, front, behind, lifted, card, hidden };

StackEntry frame(xcb_window_t window, Kind kind, bool mapped = true)
{
    return {window, mapped, kind};
}

StackEntry own(xcb_window_t window, int level, uint64_t order = 0, bool mapped = true)
{
    return {window, mapped, Kind::own, level, order};
}

std::vector<StackEntry> applied(std::vector<StackEntry> stack, const std::vector<Restack>& moves)
{
    for (const Restack& move : moves) {
        auto at
            = std::find_if(stack.begin(), stack.end(), [&](const StackEntry& e) { return e.window == move.window; });
        const StackEntry entry = *at;
        stack.erase(at);
        auto to = move.sibling == XCB_WINDOW_NONE
            ? stack.begin()
            : std::find_if(stack.begin(), stack.end(), [&](const StackEntry& e) { return e.window == move.sibling; })
                + 1;
        stack.insert(to, entry);
    }
    return stack;
}

std::vector<xcb_window_t> order(const std::vector<StackEntry>& stack)
{
    std::vector<xcb_window_t> windows;
    windows.reserve(stack.size());
    for (const StackEntry& entry : stack)
        windows.push_back(entry.window);
    return windows;
}

// An openbox desktop with plank above two terminals and tint2 kept below; the program's windows
// were just made, so they lie on top.
TEST(RestackPlan, PutsEachLevelInItsBandAndThenHoldsStill)
{
    const std::vector<StackEntry> stack{frame(panel, Kind::dock), frame(one, Kind::managed), frame(two, Kind::managed),
        frame(plank, Kind::dock), frame(helper, Kind::other), own(front, windowLevel::dock - 1),
        own(behind, windowLevel::desktop + 1), own(lifted, windowLevel::dock + 1)};
    const auto moves = planRestack(stack);
    const auto after = applied(stack, moves);
    // Behind everything (no desktop window here); in front of the terminals but behind plank;
    // in front of plank. Windows of others that are not managed keep their place.
    EXPECT_EQ(order(after), (std::vector<xcb_window_t>{behind, panel, one, two, front, plank, lifted, helper}));
    EXPECT_EQ(moves.size(), 3u);
    EXPECT_TRUE(planRestack(after).empty());
}

TEST(RestackPlan, BehindWindowsSitJustAboveTheDesktopWindowInLevelOrder)
{
    const std::vector<StackEntry> stack{frame(desktopWindow, Kind::desktop), frame(one, Kind::managed),
        own(card, windowLevel::desktopIcon + 1), own(behind, windowLevel::desktop + 1)};
    const auto after = applied(stack, planRestack(stack));
    EXPECT_EQ(order(after), (std::vector<xcb_window_t>{desktopWindow, behind, card, one}));
}

TEST(RestackPlan, AWindowRaisedOverAFrontWindowIsPassedAgain)
{
    std::vector<StackEntry> stack{frame(one, Kind::managed), own(front, windowLevel::dock - 1),
        frame(two, Kind::managed), frame(plank, Kind::dock)};
    EXPECT_EQ(planRestack(stack), (std::vector<Restack>{{front, two}}));

    // A minimised window (its frame unmapped) and helpers that show nothing are not passed.
    stack = {frame(one, Kind::managed), own(front, windowLevel::dock - 1), frame(hidden, Kind::managed, false),
        frame(helper, Kind::other, false), frame(plank, Kind::dock)};
    EXPECT_TRUE(planRestack(stack).empty());
}

TEST(RestackPlan, OwnWindowsAtOneLevelStandInTheOrderTheyWereShown)
{
    // `card` was shown later (higher order): it goes in front of `front`, also while unmapped,
    // so it appears in its place when shown.
    const std::vector<StackEntry> stack{frame(one, Kind::managed), own(card, 26, 2, false), own(front, 26, 1)};
    const auto after = applied(stack, planRestack(stack));
    EXPECT_EQ(order(after), (std::vector<xcb_window_t>{one, front, card}));
    EXPECT_TRUE(planRestack(after).empty());
}

} // namespace
} // namespace nivola::platform::x11
