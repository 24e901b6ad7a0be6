/*
 * Opens a chooser's popup above an anchor window with the compositor stopped, then reads the
 * screen's pixel at the popup's corner to see whether the desktop shows there.
 */
#include "desktop_fixtures.h"
#include "windows/layer.h"

#include "support/wait.h"
#include "support/x11_tools.h"
#include "windows/chooser_popup.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

// A chooser's popup over the session's desktop while nothing composites: its rounded corners
// show what lies below, not black.
TEST(ChooserPopupDesktop, WithoutACompositorItsCornersShowWhatLiesBelow)
{
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    QWidget anchor;
    anchor.setGeometry(1300, 700, 120, 30);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor, patience));
    auto* popup = new ChooserPopup(&anchor);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(
        ChooserPopup::padding, ChooserPopup::padding, ChooserPopup::padding, ChooserPopup::padding);
    column->addWidget(new QLabel(u"Auto"_s, popup));
    popup->setFixedWidth(220);
    popup->showAbove();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup, patience));
    // One pixel in from the corner is inside the popup's rectangle but still outside its rounded
    // outline.
    const QPoint corner = popup->geometry().topLeft() + QPoint(1, 1);
    // One channel above 40 is enough, so a dark but coloured desktop still counts.
    const auto notBlack = [](const QColor& colour) {
        return std::max({colour.red(), colour.green(), colour.blue()}) > 40;
    };
    // An exposed window need not be painted yet, so the screen is grabbed again until the corner
    // changes or patience runs out.
    EXPECT_TRUE(test::waitUntil([&] { return notBlack(test::grabScreen().pixelColor(corner)); }, patience))
        << "the corner shows " << qPrintable(test::grabScreen().pixelColor(corner).name());
    popup->close();
}

} // namespace
} // namespace nivola::windows
