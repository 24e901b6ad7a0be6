/*
 * Runs the large switch through clicks and clock steps and reads its look from pixels at fixed
 * places. The fixture shows the switch at its preferred size, and settle() plays the movement to
 * its end, which has to happen before a resting look is sampled. Drawing goes onto a black image,
 * which makes translucent parts predictable: the less opaque they are, the darker they come out.
 */
#include "core/click_label.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/toggle_switch.h"
#include "support/manual_clock.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

// The switch drawn on a black backing, as the dark settings window shows it.
QImage drawn(QWidget& widget)
{
    QImage picture(widget.size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    // DrawChildren alone leaves out the window background that render() would otherwise fill in,
    // so the black stays behind the switch.
    widget.render(&picture, {}, {}, QWidget::DrawChildren);
    return picture;
}

// Compares the colours channel by channel, which allows for blending and smoothed edges; a
// difference equal to the tolerance still passes. Alpha is not compared.
bool nearByChannel(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

class LargeToggleSwitch : public ::testing::Test {
protected:
    LargeToggleSwitch()
    {
        control.resize(control.sizeHint());
        control.show();
    }

    // Where the track shows between the knob and an end.
    QColor trackBeside(const QImage& picture, bool leading) const
    {
        return picture.pixelColor(
            leading ? 8 : ToggleSwitch::large.track.width() - 8, ToggleSwitch::large.track.height() / 2);
    }
    // Samples 14 points in from the chosen end at half height. The knob covers this point when it
    // rests at that end, and otherwise the track shows there.
    QColor knobAt(const QImage& picture, bool leading) const
    {
        return picture.pixelColor(
            leading ? 14 : ToggleSwitch::large.track.width() - 14, ToggleSwitch::large.track.height() / 2);
    }
    void settle()
    {
        // At most 120 steps, two seconds in all: a movement that does not end then fails a check
        // and does not hang the test.
        for (int i = 0; i < 120 && control.moving(); ++i)
            clock.advance(1.0 / 60);
    }

    test::ManualClock clock;
    // Declared after the clock, because it is built with it and must be destroyed first.
    ToggleSwitch control{ToggleSwitch::large, clock};
};

TEST_F(LargeToggleSwitch, OffShowsAFaintTrackWithTheKnobLeadingAndOnAnAccentTrackWithTheKnobTrailing)
{
    QImage off = drawn(control);
    EXPECT_TRUE(nearByChannel(knobAt(off, true), Qt::white));
    // 26 of 255 is about a tenth of white over the black backing.
    EXPECT_TRUE(nearByChannel(knobAt(off, false), QColor(26, 26, 26))) << knobAt(off, false).name().toStdString();

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_EQ(lastClickLabel(), u"toggle on"_s);
    EXPECT_TRUE(control.isChecked());
    EXPECT_TRUE(control.moving());
    // A single frame, too short for the whole way, catches the knob in between.
    clock.advance(1.0 / 60);
    // Under way: neither end yet.
    EXPECT_GT(control.knob(), 0.0);
    EXPECT_LT(control.knob(), 1.0);
    settle();
    EXPECT_FALSE(control.moving());
    EXPECT_NEAR(control.knob(), 1.0, 0.01);

    QImage on = drawn(control);
    EXPECT_TRUE(nearByChannel(knobAt(on, false), Qt::white));
    EXPECT_TRUE(nearByChannel(knobAt(on, true), accentBlue())) << knobAt(on, true).name().toStdString();

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_EQ(lastClickLabel(), u"toggle off"_s);
    EXPECT_FALSE(control.isChecked());
}

TEST_F(LargeToggleSwitch, ADisabledSwitchIsDrawnAtHalfOpacity)
{
    control.setChecked(true);
    // Checking the switch starts a movement, so the knob has to arrive before the trailing place
    // is sampled.
    settle();
    const QColor enabled = knobAt(drawn(control), false);
    control.setEnabled(false);
    const QColor disabled = knobAt(drawn(control), false);
    // Over black, half opacity halves each channel: a white knob of 255 falls to about 127. The
    // tolerance of 3 covers rounding.
    EXPECT_NEAR(disabled.red(), enabled.red() / 2.0, 3);
    EXPECT_NEAR(disabled.blue(), enabled.blue() / 2.0, 3);
    // A click does nothing.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    EXPECT_TRUE(control.isChecked());
}

} // namespace
} // namespace nivola::kit
