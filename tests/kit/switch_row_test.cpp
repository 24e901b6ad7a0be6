/*
 * Clicks the switch inside a row and follows the result through the row's state, its signal and
 * the colour of the track. A click is reported by switched(), while setOn() changes the state
 * silently, so an owner can write a value without hearing it back.
 */
#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/switch_row.h"
#include "kit/symbols.h"
#include "kit/toggle_switch.h"
#include "support/manual_clock.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

TEST(SwitchRow, AClickFlipsTheSwitchAndReportsItButTheOwnersValueIsNotReported)
{
    test::ManualClock clock;
    SwitchRow row(&drawSnowflake, u"Snow"_s, u"Heavy snow falls over the picture while it runs."_s, clock);
    row.resize(400, 60);
    row.show();
    QSignalSpy switched(&row, &SwitchRow::switched);
    ToggleSwitch* toggle = row.toggle();
    EXPECT_EQ(toggle->accessibleName(), u"Snow"_s);
    const auto trackMiddle = [&] {
        const QImage shown = toggle->grab().toImage();
        // Between the knob's two resting places: the track's own colour.
        return shown.pixelColor(shown.width() / 2, 3);
    };
    // Taken before the click, to prove later that the accent colour was not there from the start.
    const QColor off = trackMiddle();

    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    EXPECT_TRUE(row.isOn());
    ASSERT_EQ(switched.count(), 1);
    EXPECT_TRUE(switched.at(0).at(0).toBool());
    // The track changes colour over time on this clock, so the colour is read a second later.
    clock.advance(1.0);
    EXPECT_EQ(trackMiddle().rgb(), accentBlue().rgb());
    EXPECT_NE(off.rgb(), accentBlue().rgb());

    row.setOn(false);
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(switched.count(), 1);
}

} // namespace
} // namespace nivola::kit
