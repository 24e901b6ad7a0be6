/*
 * Exercises the timing of a recurring visit with a hand-driven clock, a fixed random draw and a
 * defaults file in a temporary folder, so each due time can be worked out exactly. A schedule
 * stays unset until `resume` draws a wait; after that `tick` does the periodic checks, which may
 * bring the visit forward once a day or shorten the wait. The stored date of the last visit
 * decides whether the daily step applies, and `pause` followed by `resume` shifts the schedule
 * instead of drawing a new one.
 */
#include "core/daily_visits.h"
#include "core/layer.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;

// Draws at a set fraction of every range: 0 the low end, 1 the high end.
class FixedRandom final : public RandomSource {
public:
    // With the default fraction of 0.5, the range 3600 to 10800 gives 7200.
    double uniform(double low, double high) override { return low + (high - low) * fraction; }
    double fraction = 0.5;
};

class DailyVisitsTest : public ::testing::Test {
protected:
    // The flag is shared beyond the fixture, so it is cleared on both sides of a test to keep one
    // test's setting out of the next.
    DailyVisitsTest() { currentOftenVisits = false; }
    ~DailyVisitsTest() override { currentOftenVisits = false; }

    // A tick at the clock's time after `seconds` more.
    void tickAfter(double seconds)
    {
        m_clock.advance(seconds);
        m_santa.tick(m_clock.now());
    }
    double fromNow(double at) const { return at - m_clock.now(); }

    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    // 09:00 on a winter morning, media clock at 1000 s.
    test::ManualClock m_clock;
    FixedRandom m_random;
    // Declared last because it is built from the members above, which must exist first and outlive
    // it.
    DailyVisits m_santa{u"lastSantaVisit"_s, Visitor::santa, {3600, 10800}, m_defaults, m_clock, m_random};
};

TEST_F(DailyVisitsTest, ANewScheduleWaitsForItsStart)
{
    EXPECT_EQ(m_santa.nextAt, DailyVisits::notScheduled);
    tickAfter(100);
    EXPECT_EQ(m_santa.nextAt, DailyVisits::notScheduled) << "ticks do not start it";
    EXPECT_FALSE(m_santa.queuedDay.has_value());

    m_random.fraction = 1.0;
    m_santa.resume(m_clock.now());
    EXPECT_EQ(fromNow(m_santa.nextAt), 10800);
    EXPECT_EQ(m_santa.checkAt, m_clock.now());
}

TEST_F(DailyVisitsTest, TheFirstCheckOfADayBringsTheVisitForwardOnce)
{
    m_random.fraction = 1.0;
    m_santa.resume(m_clock.now()); // due in three hours
    m_random.fraction = 0.0;
    m_santa.tick(m_clock.now());
    EXPECT_EQ(fromNow(m_santa.nextAt), DailyVisits::dailyEarliest) << "25 minutes from now";
    EXPECT_EQ(m_santa.queuedDay, m_clock.wallNow().date());

    // Later checks that day leave it alone.
    const double due = m_santa.nextAt;
    // The fraction is still 0, so a second bring-forward would show up as a 25 minute wait.
    m_santa.nextAt = m_clock.now() + 10800; // the owner moved it after a visit
    tickAfter(DailyVisits::checkInterval);
    EXPECT_EQ(fromNow(m_santa.nextAt), 10800 - DailyVisits::checkInterval);
    EXPECT_NE(m_santa.nextAt, due);

    // Past midnight the next check brings it forward again, to at most 45 minutes.
    m_random.fraction = 1.0;
    // The clock stood at 09:01, so 15 hours more lands on 00:01 of the next day.
    m_clock.advance(15 * 3600.0);
    m_santa.nextAt = m_clock.now() + 10800;
    m_santa.tick(m_clock.now());
    EXPECT_EQ(m_santa.queuedDay, m_clock.wallNow().date());
    EXPECT_EQ(m_santa.queuedDay, QDate(2026, 12, 17));
    EXPECT_EQ(fromNow(m_santa.nextAt), DailyVisits::dailyLatest);
}

TEST_F(DailyVisitsTest, AVisitorThatCameTodayIsNotBroughtForward)
{
    m_random.fraction = 1.0;
    m_santa.resume(m_clock.now());
    m_defaults.setDate("lastSantaVisit", m_clock.wallNow().addSecs(-3600));
    EXPECT_TRUE(m_santa.visitedToday());
    m_santa.tick(m_clock.now());
    EXPECT_EQ(fromNow(m_santa.nextAt), 10800);
    EXPECT_FALSE(m_santa.queuedDay.has_value());

    // Yesterday's visit, or something that is no date, does not count.
    m_defaults.setDate("lastSantaVisit", m_clock.wallNow().addDays(-1));
    EXPECT_FALSE(m_santa.visitedToday());
    m_defaults.setText("lastSantaVisit", u"today"_s);
    EXPECT_FALSE(m_santa.visitedToday());
    // The tick above already used up a check, so a full interval must pass before the next one can
    // queue the day.
    tickAfter(DailyVisits::checkInterval);
    EXPECT_EQ(m_santa.queuedDay, m_clock.wallNow().date());
}

TEST_F(DailyVisitsTest, ChecksComeAMinuteApartAndOftenVisitsShortenTheWait)
{
    m_random.fraction = 1.0;
    m_santa.resume(m_clock.now());
    // A visit dated today rules out the daily bring-forward, leaving the often visits as the only
    // thing that can move the due time.
    m_defaults.setDate("lastSantaVisit", m_clock.wallNow());
    m_santa.tick(m_clock.now());
    const double due = m_santa.nextAt;

    currentOftenVisits = true;
    tickAfter(59);
    EXPECT_EQ(m_santa.nextAt, due) << "59 s after a check nothing happens";
    tickAfter(1);
    // 10740 s were left of the wait, more than the 1800 s limit, so it is cut to 1800.
    EXPECT_EQ(fromNow(m_santa.nextAt), 10800 / DailyVisits::oftenDivisor) << "due at most 1800 s after a check";

    m_santa.resume(m_clock.now()); // the often visits divide fresh waits too
    EXPECT_LE(fromNow(m_santa.nextAt), 1800);
}

TEST_F(DailyVisitsTest, APauseMovesTheScheduleByItsLength)
{
    m_random.fraction = 0.0;
    // Steps the clock back from 1000 to 100, to match the literal times passed to `pause` and
    // `resume` below.
    m_clock.advance(100 - m_clock.now());
    m_santa.resume(m_clock.now());
    const double due = m_santa.nextAt;
    const double check = m_santa.checkAt;

    m_santa.pause(100);
    m_santa.pause(250);
    EXPECT_EQ(m_santa.pausedAt, 100) << "the first pause counts";
    m_santa.resume(400);
    // Paused from 100 to 400, the visit due at 3700 moves to 4000; counting from the second pause
    // would shift it by only 150.
    EXPECT_EQ(m_santa.nextAt, due + 300);
    EXPECT_EQ(m_santa.checkAt, check + 300);
    EXPECT_FALSE(m_santa.pausedAt.has_value());
}

} // namespace
} // namespace nivola::core
