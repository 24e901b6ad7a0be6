/*
 * Runs a figure window's fade on a clock that the test moves by hand, and reads the opacity from
 * the control and from the window itself. Null window levels and a manual compositor take the
 * desktop's place.
 */
#include "platform/figure_window_control.h"
#include "platform/layer.h"
#include "platform/null_desktop.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

class FigureWindowControlTest : public ::testing::Test {
protected:
    test::ManualClock m_clock;
    NullWindowLevels m_levels;
    test::ManualCompositor m_compositor;
    QWindow m_window;
    FigureWindowControl m_control{m_window, m_levels, m_compositor, m_clock};
};

TEST_F(FigureWindowControlTest, FadesOverItsTimeOnTheClock)
{
    m_control.fadeTo(0, 0.4);
    // Nothing changes until the clock moves. After 0.1 of 0.4 a quarter of the way is gone, which
    // leaves 0.75.
    EXPECT_EQ(m_control.opacity(), 1.0);
    m_clock.advance(0.1);
    EXPECT_NEAR(m_control.opacity(), 0.75, 0.01);
    EXPECT_NEAR(m_window.opacity(), 0.75, 0.01);
    m_clock.advance(0.3);
    EXPECT_EQ(m_control.opacity(), 0.0) << "not at its target when its time was up";
    EXPECT_EQ(m_window.opacity(), 0.0);
    EXPECT_EQ(m_clock.pending(), 0) << "the fade's timer runs on";

    // A new fade starts from where the last one stood.
    m_control.fadeTo(1, 0.4);
    m_clock.advance(0.2);
    EXPECT_NEAR(m_control.opacity(), 0.5, 0.01);
    // Half of this fade goes half way from 0.5 to 0, to 0.25.
    m_control.fadeTo(0, 0.4);
    m_clock.advance(0.2);
    EXPECT_NEAR(m_control.opacity(), 0.25, 0.01);

    m_control.fadeTo(0, 0);
    EXPECT_EQ(m_window.opacity(), 0.0);
    EXPECT_EQ(m_clock.pending(), 0);
}

} // namespace
} // namespace nivola::platform
