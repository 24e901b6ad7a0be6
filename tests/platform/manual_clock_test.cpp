/*
 * Checks that ManualClock fires timers inside advance(), with now() at each one's due time, that
 * skip() moves time without firing, and that wall time moves along with advance().
 */
#include "support/layer.h"
#include "support/manual_clock.h"

#include <QObject>
#include <gtest/gtest.h>
#include <vector>

namespace nivola::test {
namespace {

// Every time-driven test stands on this clock, so its order of firing is pinned here.
TEST(ManualClock, FiresTimersInOrderAtTheirDueTimes)
{
    ManualClock clock(100.0);
    std::vector<std::pair<char, double>> fired;
    auto every10 = clock.start(10, Clock::Repeat::repeating, [&] { fired.emplace_back('r', clock.now()); });
    auto once25 = clock.start(25, Clock::Repeat::once, [&] { fired.emplace_back('o', clock.now()); });
    QObject context;
    clock.after(15, &context, [&] { fired.emplace_back('a', clock.now()); });

    clock.advance(30);
    // Starting at 100, the repeating timer is due at 110, 120 and 130, the delayed call at 115 and
    // the single timer at 125. The end of the advance is included, so the one at 130 still fires.
    const std::vector<std::pair<char, double>> expected{{'r', 110}, {'a', 115}, {'r', 120}, {'o', 125}, {'r', 130}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.now(), 130);
    EXPECT_FALSE(once25->isActive());
    EXPECT_TRUE(every10->isActive());

    every10.reset(); // destroying a timer stops it
    clock.advance(100);
    EXPECT_EQ(fired.size(), expected.size());
}

TEST(ManualClock, ASkipFiresWhatFellDueOnceAtTheNextAdvance)
{
    ManualClock clock(100.0);
    std::vector<std::pair<char, double>> fired;
    auto every10 = clock.start(10, Clock::Repeat::repeating, [&] { fired.emplace_back('r', clock.now()); });
    auto once100 = clock.start(100, Clock::Repeat::once, [&] { fired.emplace_back('o', clock.now()); });

    clock.skip(45);
    EXPECT_TRUE(fired.empty());
    clock.advance(10);
    // The skip to 145 passes 110, 120, 130 and 140, which come as one firing at 145. The repeat
    // counts on from there, to 155 and not 150.
    const std::vector<std::pair<char, double>> expected{{'r', 145}, {'r', 155}};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(once100->isActive()); // not yet due
}

TEST(ManualClock, AfterIsCancelledWithItsContextAndWallTimeFollows)
{
    ManualClock clock(0, QDateTime(QDate(2026, 12, 24), QTime(23, 59, 0)));
    bool fired = false;
    {
        QObject context;
        clock.after(5, &context, [&] { fired = true; });
    }
    clock.advance(120);
    EXPECT_FALSE(fired);
    // The cancelled call is taken off the clock, not just kept from running.
    EXPECT_EQ(clock.pending(), 0);
    // 120 seconds after 23:59 is 00:01 on the next day.
    EXPECT_EQ(clock.wallNow(), QDateTime(QDate(2026, 12, 25), QTime(0, 1, 0)));
}

} // namespace
} // namespace nivola::test
