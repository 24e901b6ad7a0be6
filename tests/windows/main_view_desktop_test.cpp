/*
 * Puts a real main window under the session's window manager and checks where it stands: centred
 * once the onboarding page gives way to the home view, and back at its last place after a close
 * and a reopening. The window manager answers in its own time, so a move, a drag or a close is
 * followed by a wait before the next step relies on it. The blend between the two views runs on
 * the fixture's `clock` instead, which the test has to advance by hand.
 */
#include "desktop_fixtures.h"
#include "windows/layer.h"

#include "kit/cross_fade.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "tab_services.h"
#include "windows/main_view.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// The main window on the session's desktop, first showing a stand-in for the walk-through.
class MainViewDesktop : public TabTest {
protected:
    // The page is 1032 wide, so a window width of 1130 later tells the home view from it.
    MainView::Onboarding walkThrough = [](QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setFixedSize(1032, 620);
        return page;
    };

    // Compares the corner of the frame, decorations included, because that is the point
    // QWidget::move() sets. False when the window isn't there within `patience`.
    static bool settledAt(const QWidget& window, QPoint corner)
    {
        return test::waitUntil([&] { return window.frameGeometry().topLeft() == corner; }, patience);
    }
};

TEST_F(MainViewDesktop, TheHomeViewAfterTheWalkThroughIsCentredAndBlendsIn)
{
    MainView window(services, walkThrough);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience));
    ASSERT_TRUE(window.onboarding());
    // Somewhere off the middle, as a user may have moved it.
    window.move(40, 60);
    ASSERT_TRUE(settledAt(window, QPoint(40, 60)));

    settings.setSeenWelcome(true);
    ASSERT_NE(window.home(), nullptr);
    // A QPointer turns null when its object is deleted, so the end of the blend can be seen below
    // without touching a dead object.
    const QPointer<CrossFade> blend = window.findChild<CrossFade*>();
    EXPECT_NE(blend, nullptr) << "the change has no blend";
    const QPoint middle = window.screen()->availableGeometry().center();
    // Place and width are tested together: a window centred at its old width must not end the
    // wait.
    EXPECT_TRUE(test::waitUntil(
        [&] { return (window.frameGeometry().center() - middle).manhattanLength() <= 4 && window.width() == 1130; },
        patience))
        << "the home view stands at " << window.frameGeometry().x() << "," << window.frameGeometry().y();
    // The blend's spring settles within a second of the window's clock.
    for (int frame = 0; frame < 60; ++frame)
        clock.advance(1.0 / 60);
    // No event loop runs between the clock's steps, so an object given to deleteLater() would
    // still be there. This delivers the pending deletions by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(blend, nullptr) << "the blend never ends";
}

TEST_F(MainViewDesktop, AReopenedWindowStandsWhereItWasClosed)
{
    MainView window(services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience));
    // Dragged there by the user: the window manager moves it, not the program.
    ASSERT_EQ(
        test::runTool(u"xdotool"_s, {u"windowmove"_s, u"--sync"_s, QString::number(window.winId()), u"120"_s, u"90"_s}),
        0);
    ASSERT_TRUE(test::waitUntil([&] { return window.geometry().topLeft() == QPoint(120, 90); }, patience));
    // The wait above looked at the inner corner, without decorations; settledAt() compares the
    // frame's corner, so that is the one to remember.
    const QPoint dragged = window.frameGeometry().topLeft();
    window.close();
    ASSERT_TRUE(test::waitUntil([&] { return !window.isVisible(); }, patience));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patience));
    EXPECT_TRUE(settledAt(window, dragged))
        << "it opened at " << window.frameGeometry().x() << "," << window.frameGeometry().y();
}

} // namespace
} // namespace nivola::windows
