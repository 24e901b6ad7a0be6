#include "platform/coordinate_space.h"
#include "platform/global_pointer.h"
#include "platform/layer.h"
#include "platform/x11/x11_input_state.h"
#include "support/manual_clock.h"
#include "support/x11_tools.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

int xdotool(const QStringList& arguments)
{
    return test::runTool(u"xdotool"_s, arguments);
}

TEST(InputStateDesktop, ReadsThePointerAndTracksTheLeftButtonsRelease)
{
    test::ManualClock clock;
    x11::X11InputState input(clock);
    EXPECT_EQ(input.secondsSinceLeftRelease(), std::numeric_limits<double>::infinity());

    // Over the bare desktop, away from the terminals and the docks; move away first, as
    // xdotool's --sync waits forever when the pointer is already there.
    xdotool({u"mousemove"_s, u"--sync"_s, u"5"_s, u"500"_s});
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--sync"_s, u"1600"_s, u"800"_s}), 0);
    auto reading = input.pointer();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->position, QPoint(1600, 800));
    EXPECT_FALSE(reading->leftButtonDown);
    // The figures see it in points from the bottom of the 1080-pixel screen.
    const auto global = globalPointer(input, CoordinateSpace::current());
    ASSERT_TRUE(global);
    EXPECT_EQ(global->position, QPointF(1600, 280));

    ASSERT_EQ(xdotool({u"mousedown"_s, u"1"_s}), 0);
    EXPECT_TRUE(input.pointer()->leftButtonDown);
    clock.advance(2);
    ASSERT_EQ(xdotool({u"mouseup"_s, u"1"_s}), 0);
    EXPECT_FALSE(input.pointer()->leftButtonDown);
    EXPECT_EQ(input.secondsSinceLeftRelease(), 0.0);
    clock.advance(0.3);
    EXPECT_NEAR(input.secondsSinceLeftRelease(), 0.3, 1e-9);
    EXPECT_FALSE(input.pointer()->leftButtonDown);
    EXPECT_NEAR(input.secondsSinceLeftRelease(), 0.3, 1e-9); // no new release

    const auto idle = input.idleSeconds();
    ASSERT_TRUE(idle);
    EXPECT_GE(*idle, 0.0);
}

} // namespace
} // namespace nivola::platform
