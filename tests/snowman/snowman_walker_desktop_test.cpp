#include "platform/clock.h"
#include "snowman/fight_pictures.h"
#include "snowman/layer.h"
#include "snowman/snowman_walker.h"
#include "support/canvas_probe.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QPalette>
#include <QPushButton>
#include <gtest/gtest.h>

namespace nivola::snowman {
namespace {

constexpr QSize panelSize{360, 120};
constexpr double standAt = 34;
constexpr int patience = 10000; // ms for the compositor on a busy machine

// A plain grey panel carrying the walker, as the program's panels do, on the real desktop, with the
// walker over its whole area.
class SnowmanWalkerDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        panel.setAutoFillBackground(true);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, QColor(200, 200, 200));
        panel.setPalette(palette);
        panel.setGeometry(QRect(QPoint(200, 200), panelSize));
        walker->setGeometry(QRect(QPoint(0, 0), panelSize));
        panel.show();
        ASSERT_TRUE(test::waitUntil([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    }

    // The panel's area on the screen, as the X server has it: Qt can miss where the window
    // manager's frame put it.
    QRect onScreen() const { return test::rootGeometry(xcb_window_t(panel.winId())); }
    // The part of the panel where the snowman stands, at its goal.
    QRect standingPlace() const { return QRect(onScreen().right() - int(standAt) - 25, onScreen().top(), 50, 120); }

    QWidget panel;
    SnowmanWalker* walker = new SnowmanWalker(Clock::system(), &panel);
};

TEST_F(SnowmanWalkerDesktop, WalksIntoThePanelHopsAndWalksOut)
{
    // Until the compositor shows the panel, the screen holds whatever lay there before.
    EXPECT_TRUE(test::waitUntil([&] { return test::redPixels(test::grabScreen(), onScreen()) == 0; }, patience))
        << "it starts outside the panel";
    walker->setGoal(standAt);

    // On its way in, the panel shows it further left frame by frame.
    ASSERT_TRUE(test::waitUntil([&] { return walker->fromRight() > 0; }));
    const double early = walker->pose().x;
    ASSERT_TRUE(test::waitUntil([&] { return walker->fromRight() > 20; }));
    EXPECT_LT(walker->pose().x, early);
    ASSERT_TRUE(test::waitUntil([&] { return std::abs(walker->fromRight() - standAt) < 0.5; }));
    ASSERT_TRUE(test::waitUntil([&] { return test::redPixels(test::grabScreen(), standingPlace()) > 20; }, patience))
        << "the red snowman stands in the panel";
    const QImage standing = test::grabScreen();

    walker->hop();
    ASSERT_TRUE(test::waitUntil([&] { return walker->pose().lift > 6; }, 10000)) << "it hops";
    ASSERT_TRUE(test::waitUntil([&] {
        return test::grabScreen().copy(standingPlace()) != standing.copy(standingPlace());
    })) << "the panel shows the hop";

    walker->leave();
    ASSERT_TRUE(test::waitUntil([&] { return walker->fromRight() == SnowmanWalker::gone; }));
    EXPECT_TRUE(test::waitUntil([&] { return test::redPixels(test::grabScreen(), onScreen()) == 0; }))
        << "it has walked out of the panel";
}

} // namespace
} // namespace nivola::snowman
