#include "platform/null_desktop.h"
#include "snowman/layer.h"
#include "snowman/snowman_walker.h"
#include "snowman/walker_panel.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::snowman {
namespace {

class StandingPanel final : public WalkerPanel {
public:
    StandingPanel(const FigureWindow::Services& figures, const QRect& screen, QSize size)
        : WalkerPanel(figures, screen, size)
    {
    }
    using WalkerPanel::walkIn;
};

// Quitting with a snowman panel up and no compositor: the resting snowman wakes and redraws as
// the panel hides on its way out, and the panel must not take that redraw half destroyed.
TEST(WalkerPanel, GoesWhileItsSnowmanRestsWithoutACompositor)
{
    test::ManualClock clock;
    NullWindowLevels levels;
    test::ManualCompositor compositor(false);
    auto panel = std::make_unique<StandingPanel>(
        FigureWindow::Services{levels, compositor, clock}, QRect(0, 0, 1920, 1080), QSize(400, 380));
    panel->walkIn(34);
    for (int frame = 0; frame < 600 && !(frame > 120 && panel->walker().resting()); ++frame) {
        clock.advance(1.0 / 60);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(panel->walker().resting());
    ASSERT_TRUE(panel->isVisible());
    clock.skip(1); // the rest's end is late, as on a busy quit
    panel.reset();
}

} // namespace
} // namespace nivola::snowman
