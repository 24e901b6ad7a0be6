#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/desktop_background.h"
#include "platform/dock_watch.h"
#include "platform/frontmost_application.h"
#include "platform/idle_system.h"
#include "platform/input_state.h"
#include "platform/layer.h"
#include "platform/power_state.h"
#include "platform/screen_state.h"
#include "platform/window_level.h"
#include "platform/window_levels.h"
#include "platform/window_list.h"
#include "support/manual_clock.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

// Without an X display every reading is there, and empty.
TEST(Desktop, WithoutXTheReadingsAreEmpty)
{
    test::ManualClock clock;
    const auto desktop = Desktop::open(clock);
    EXPECT_TRUE(desktop->windows().windows().empty());
    EXPECT_TRUE(desktop->docks().docks().empty());
    EXPECT_FALSE(desktop->frontmost().current());
    EXPECT_FALSE(desktop->input().pointer());
    EXPECT_FALSE(desktop->input().idleSeconds());
    EXPECT_TRUE(desktop->screen().screenAwake());
    EXPECT_FALSE(desktop->power().lowPowerMode());
    // No compositor is known, and no desktop picture to draw the weather over.
    EXPECT_FALSE(desktop->compositor().active());
    EXPECT_TRUE(desktop->background().picture().isNull());
    // Idle unknown: nothing holds the display or blanks it first, and no settings to open.
    EXPECT_FALSE(desktop->idle().idleSeconds());
    EXPECT_FALSE(desktop->idle().displaySleepHeld());
    EXPECT_FALSE(desktop->idle().desktopStartsFirst(1));
    EXPECT_FALSE(desktop->idle().settingsCommand());

    QWindow window;
    desktop->levels().setLevel(window, windowLevel::dock - 1);
    EXPECT_EQ(desktop->levels().level(window), windowLevel::dock - 1);
    QWindow other;
    EXPECT_FALSE(desktop->levels().level(other));
}

} // namespace
} // namespace nivola::platform
