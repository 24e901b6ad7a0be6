#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "core/random_source.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "platform/x11/connection.h"
#include "support/desktop_test.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "visitors/layer.h"
#include "visitors/santa/santa_panel.h"
#include "visitors/wishes/wish_stage.h"
#include "visitors/wishes/wish_trip.h"

#include <QImage>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;

// Whether the X window exists and is mapped where it can be seen.
bool viewable(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    const x11::Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Whether some pixel of `image` is near the colour (r, g, b).
bool shows(const QImage& image, int r, int g, int b)
{
    constexpr int tolerance = 12;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
                && std::abs(c.blue() - b) <= tolerance)
                return true;
        }
    }
    return false;
}

using WishTripDesktop = test::DesktopTest<test::SettingsTest>;

// A wish sent on the session's desktop: its note shows in a window around it, the sleigh comes in
// front of the windows, and when it has flown off neither window is left.
TEST_F(WishTripDesktop, AWishFliesOffAndLeavesNoWindow)
{
    launch();
    AttentionQueue attention(Clock::system());
    WishTrip trip({
        .clock = Clock::system(),
        .events = events(),
        .attention = attention,
        .random = RandomSource::system(),
        .figures = {m_desktop->levels(), m_desktop->compositor(), Clock::system()},
        .coordinates = &CoordinateSpace::current,
        .santaVisible = [] { return false; },
        .displaysAsleep = [] { return false; },
        .reduceMotion = [] { return false; },
    });
    trip.start(u"A sled for the hill"_s);
    ASSERT_TRUE(test::waitUntil([&] { return trip.flying(); }, 10000)) << "the wish did not take off";
    ASSERT_NE(trip.stage(), nullptr);
    ASSERT_NE(trip.sleigh(), nullptr);
    const auto stage = xcb_window_t(trip.stage()->window().winId());
    ASSERT_TRUE(test::waitUntil([&] { return trip.stage() && viewable(stage); }, 10000)) << "no note showed";

    // The stage is no window over the screen, only around the note, which shows on the desktop.
    const CoordinateSpace space = CoordinateSpace::current();
    bool noteSeen = false;
    bool small = true;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (!trip.stage() || !trip.stage()->visible())
                return !trip.flying() || noteSeen;
            const QRect shown = space.toNative(space.fromGlobal(trip.stage()->frame())).toRect();
            small = small && shown.width() < 400 && shown.height() < 400;
            noteSeen = noteSeen || shows(test::grabScreen().copy(shown), 255, 252, 245);
            return noteSeen;
        },
        10000));
    EXPECT_TRUE(noteSeen) << "the note's paper was not seen";
    EXPECT_TRUE(small) << "the stage covers more than what it shows";

    xcb_window_t sleigh = 0;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (trip.sleigh())
                sleigh = xcb_window_t(trip.sleigh()->window().winId());
            return sleigh != 0 && viewable(sleigh);
        },
        10000))
        << "no sleigh came";

    ASSERT_TRUE(test::waitUntil([&] { return !trip.flying(); }, 40000)) << "the sleigh never left";
    EXPECT_EQ(trip.stage(), nullptr);
    EXPECT_EQ(trip.sleigh(), nullptr);
    EXPECT_FALSE(viewable(stage));
    EXPECT_FALSE(viewable(sleigh));
    EXPECT_TRUE(events().names().contains(u"wish trip"_s));
}

} // namespace
} // namespace nivola::visitors
