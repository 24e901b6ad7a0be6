/*
 * Drives a toast and the view that shows it with a manual clock. A message stays for two seconds
 * counted from the latest show(), and the view follows it: it rises when a message comes and hides
 * once it has sunk after the message went.
 */
#include "kit/layer.h"
#include "kit/toast.h"
#include "kit/toast_view.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

TEST(Toast, GoesTwoSecondsAfterTheLastMessage)
{
    test::ManualClock clock;
    Toast toast(clock);
    EXPECT_EQ(toast.text(), std::nullopt);
    toast.show(u"Wallpaper set"_s);
    clock.advance(1.0);
    toast.show(u"Downloading…"_s);
    EXPECT_EQ(toast.text(), u"Downloading…"_s);
    clock.advance(1.5); // 2.5 s after the first
    EXPECT_EQ(toast.text(), u"Downloading…"_s);
    // Now 1.99 s after the second message, so it must still show; the next step makes 2.01 s and
    // ends it.
    clock.advance(0.49);
    EXPECT_EQ(toast.text(), u"Downloading…"_s);
    clock.advance(0.02);
    EXPECT_EQ(toast.text(), std::nullopt);
    // Nothing may stay scheduled, neither for the last message nor for the one it replaced.
    EXPECT_EQ(clock.pending(), 0);
}

TEST(ToastView, RisesFromTheBottomAndSinksAway)
{
    test::ManualClock clock;
    QWidget window;
    window.resize(400, 300);
    Toast toast(clock);
    // Declared after the toast, the clock and the window it is given, so it is destroyed before
    // them.
    ToastView view(toast, clock, window);
    window.show();
    EXPECT_FALSE(view.isVisible());

    toast.show(u"Copied"_s);
    EXPECT_TRUE(view.isVisible());
    clock.advance(1.0);
    EXPECT_NEAR(view.presence(), 1.0, 0.01);
    const QRectF capsule = view.capsule();
    EXPECT_NEAR(capsule.bottom(), 300 - ToastView::bottomMargin, 0.5);
    EXPECT_NEAR(capsule.center().x(), 200, 0.5);
    EXPECT_EQ(capsule.height(), ToastView::capsuleHeight);
    const QImage shown = window.grab().toImage();
    // Sampled 4 points in from the left edge and not at the centre, where a letter could be hit.
    const QColor middle = shown.pixelColor(capsule.toRect().left() + 4, int(capsule.center().y()));
    EXPECT_LT(middle.lightness(), 80) << "the dark capsule";

    clock.advance(2.5); // the toast went at 2 s: the capsule has sunk
    EXPECT_NEAR(view.presence(), 0.0, 0.01);
    EXPECT_FALSE(view.isVisible());
}

} // namespace
} // namespace nivola::kit
