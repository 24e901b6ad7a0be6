#include "core/click_label.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "windows/layer.h"
#include "windows/two_ways.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

TEST(TwoWaysTest, ATapSetsTheValueNamesTheOptionAndThenTells)
{
    test::ManualClock clock;
    TwoWays ways(u"Rain"_s, u"Thunderstorm"_s, clock);
    std::vector<bool> seen; // what `second` was when `picked` came
    QObject::connect(&ways, &TwoWays::picked, &ways, [&](bool second) {
        EXPECT_EQ(ways.second(), second);
        seen.push_back(ways.second());
    });
    ways.show();

    lastClickLabel().reset();
    QTest::mouseClick(ways.option(1), Qt::LeftButton);
    EXPECT_EQ(lastClickLabel(), u"Thunderstorm"_s);
    // The chosen option tapped again is picked again.
    QTest::mouseClick(ways.option(1), Qt::LeftButton);
    QTest::mouseClick(ways.option(0), Qt::LeftButton);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(lastClickLabel(), u"Rain"_s);

    // Set from outside, it only shows the value.
    QSignalSpy picked(&ways, &TwoWays::picked);
    ways.setSecond(true);
    EXPECT_TRUE(ways.second());
    EXPECT_EQ(picked.count(), 0);
}

} // namespace
} // namespace nivola::windows
