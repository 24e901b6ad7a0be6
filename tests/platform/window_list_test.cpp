/*
 * Checks, on lists built by hand and without a display, when a window counts as wholly covered.
 * Each case puts windows before and after ours in one front-to-back list and asks coveredByOthers
 * about our id.
 */
#include "platform/layer.h"
#include "platform/window_list.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

// The other fields keep their defaults, which have to describe an opaque, visible window of
// another program; otherwise "one window over all of it" could not cover.
ListedWindow at(uint32_t id, QRect frame)
{
    ListedWindow window;
    window.id = id;
    window.frame = frame;
    return window;
}

TEST(CoveredByOthers, OnlyOpaqueWindowsOfOthersShownInFrontHideAWindowWholly)
{
    const uint32_t ours = 7;
    const QRect frame(100, 100, 400, 300);
    // Starts from a window that covers ours completely and changes one trait, so a result of false
    // is due to that trait alone.
    const auto make = [](auto change) {
        ListedWindow window = at(1, QRect(0, 0, 800, 600));
        change(window);
        return window;
    };
    const auto asIs = [](ListedWindow&) {};
    struct Case {
        const char* what;
        std::vector<ListedWindow> front; // before ours, front to back
        std::vector<ListedWindow> behind;
        bool covered;
    };
    // Ours spans x 100 to 499 and y 100 to 399. The halves meet at x = 300, inside it, so neither
    // covers it alone. The strip case ends at y = 398 and leaves a single row of pixels free.
    const std::vector<Case> cases{
        {"nothing in front", {}, {make(asIs)}, false},
        {"one window over all of it", {make(asIs)}, {}, true},
        {"two halves together", {at(1, QRect(0, 0, 300, 600)), at(2, QRect(300, 0, 500, 600))}, {}, true},
        {"a strip left", {at(1, QRect(0, 0, 800, 399))}, {}, false},
        {"see-through", {make([](ListedWindow& w) { w.opacity = 0.9; })}, {}, false},
        {"minimised", {make([](ListedWindow& w) { w.states.hidden = true; })}, {}, false},
        {"on another desktop", {make([](ListedWindow& w) { w.onCurrentDesktop = false; })}, {}, false},
        {"the program's own panel", {make([](ListedWindow& w) { w.ownProcess = true; })}, {}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        std::vector<ListedWindow> windows = each.front;
        windows.push_back(at(ours, frame));
        windows.insert(windows.end(), each.behind.begin(), each.behind.end());
        EXPECT_EQ(coveredByOthers(windows, ours), each.covered);
    }
    EXPECT_FALSE(coveredByOthers({make(asIs)}, ours)) << "a window not listed";
}

} // namespace
} // namespace nivola::platform
