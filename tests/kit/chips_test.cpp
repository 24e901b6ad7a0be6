/*
 * Clicks chips and checks the shared click label, the selection and the picked signal, then the
 * wrapping and the colours. The chips take a manual clock, so a test decides how much time their
 * springs see. The click label outlives a single click, which is why it is reset before one.
 */
#include "core/click_label.h"
#include "kit/chips.h"
#include "kit/layer.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

TEST(Chips, AClickNamesTheChipThenSelectsIt)
{
    test::ManualClock clock;
    Chips chips({u"Auto"_s, u"4K"_s, u"5K"_s}, clock);
    chips.resize(300, 100);
    chips.setSelection(0);
    chips.show();
    // Attached after setSelection, so the two signals counted below can only come from the clicks.
    QSignalSpy picked(&chips, &Chips::picked);

    lastClickLabel().reset();
    QTest::mouseClick(chips.chip(2), Qt::LeftButton);
    EXPECT_EQ(lastClickLabel(), u"chip 5K"_s);
    EXPECT_EQ(chips.selection(), 2);
    EXPECT_TRUE(chips.chip(2)->selected());
    EXPECT_FALSE(chips.chip(0)->selected());

    // The chip already selected still names itself and picks itself again.
    lastClickLabel().reset();
    QTest::mouseClick(chips.chip(2), Qt::LeftButton);
    EXPECT_EQ(lastClickLabel(), u"chip 5K"_s);
    // Stops the test here if a signal is missing, since reading entry 1 below needs two.
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked.at(1).at(0).toInt(), 2);
}

TEST(Chips, WrapsIntoRowsSixApart)
{
    test::ManualClock clock;
    Chips chips({u"One option"_s, u"Another option"_s, u"A third option"_s, u"Four"_s}, clock);
    // Room for the first two chips, their gap of 6 and 14 to spare, too little for the third chip,
    // which has to start a new row.
    const int width = chips.chip(0)->sizeHint().width() + chips.chip(1)->sizeHint().width() + 20;
    chips.resize(width, 200);
    chips.show();
    const QRect first = chips.chip(0)->geometry();
    const QRect second = chips.chip(1)->geometry();
    const QRect third = chips.chip(2)->geometry();
    EXPECT_EQ(first.height(), Chip::chipHeight);
    // QRect::right() is left + width - 1, hence the extra 1: a chip at 0 that is 80 wide has right
    // 79, and a neighbour at 86 gives 86 - 79 - 1 = 6. bottom() works the same way below.
    EXPECT_EQ(second.left() - first.right() - 1, 6);
    EXPECT_EQ(second.top(), first.top());
    EXPECT_EQ(third.left(), 0);
    EXPECT_EQ(third.top() - first.bottom() - 1, 6);
    EXPECT_EQ(first.width(), chips.chip(0)->fontMetrics().horizontalAdvance(u"One option"_s) + 2 * Chip::padding);
}

TEST(Chips, TheSelectedChipTurnsBlueAsItsSpringSettles)
{
    test::ManualClock clock;
    Chips chips({u"Auto"_s, u"4K"_s}, clock);
    chips.resize(200, 40);
    chips.setSelection(0);
    chips.show();
    // Samples near the chip's left end at half its height, not at its centre, where the label's
    // glyphs could colour the reading.
    const auto centreOf = [&](int index) {
        const QImage image = chips.chip(index)->grab().toImage();
        return image.pixelColor(4 + Chip::chipHeight / 2 - 8, image.height() / 2);
    };
    EXPECT_GT(centreOf(0).blue(), 150); // selected before it was shown: no animation
    // Low red together with high blue tells the accent from a pale grey, in which both would be
    // high.
    EXPECT_LT(centreOf(0).red(), 80);

    QTest::mouseClick(chips.chip(1), Qt::LeftButton);
    // Gives both springs time to settle, the clicked chip's towards blue and the old one's back;
    // the colours would otherwise be read midway.
    clock.advance(1.0);
    EXPECT_GT(centreOf(1).blue(), 150);
    EXPECT_LT(centreOf(1).red(), 80);
    EXPECT_GT(centreOf(0).red(), 150); // back to the faint fill over the window's background
}

} // namespace
} // namespace nivola::kit
