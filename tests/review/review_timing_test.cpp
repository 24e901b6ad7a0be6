/*
 * Checks when the review may be asked for, with the stored settings in a temporary folder and the
 * time in the test's hands. A moment passes through ask(), which tests whether a review is due,
 * waits out a delay, tests again and hands the showing to the attention queue. The show callback
 * either accepts, which counts the ask and sets the next gap, or refuses and leaves no record.
 * Tests steer this by backdating stored times, which are wall clock seconds, and by the flags the
 * callbacks read.
 */
#include "review/layer.h"
#include "review/review_timing.h"

#include "core/attention_queue.h"
#include "platform/defaults.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace nivola::review {
namespace {

using namespace Qt::StringLiterals;

constexpr double day = 86400;
constexpr double hour = 3600;

// The review's timing on a stepped clock, with the snowman's showing recorded.
class ReviewTimingTest : public ::testing::Test {
protected:
    // The arguments of one accepted call to the show callback.
    struct Shown {
        QString reason;
        int asks = 0;
    };

    // Without this setting no review is ever due, and the tests would pass or fail for the wrong
    // reason.
    ReviewTimingTest() { defaults.setBoolean("seenWelcome", true); }

    // The clock counts in milliseconds, the stored times in seconds with a fraction.
    double wallNow() const { return double(clock.wallNow().toMSecsSinceEpoch()) / 1000.0; }
    // A fresh install, `days` ago.
    void installedDaysAgo(double days)
    {
        // Comes first because it stores the current version and, for a version not yet stored,
        // sets reviewVersionAt to now. Called after the two lines below, it could undo the
        // backdating.
        timing.noteLaunch();
        defaults.setReal("reviewFirstSeen", wallNow() - days * day);
        defaults.setReal("reviewVersionAt", wallNow() - days * day);
    }
    // A good moment and its delay gone by.
    void goodMoment(bool strict = false)
    {
        // The clock advances by exactly the delay asked for, and it does so even when the ask is
        // turned down.
        timing.ask(u"gift"_s, strict, 20);
        clock.advance(20);
    }

    // Declared before the defaults, whose file lies in it; the folder is removed only after they
    // are gone.
    QTemporaryDir folder;
    Defaults defaults{folder.filePath(u"defaults.json"_s)};
    test::ManualClock clock;
    AttentionQueue attention{clock};
    bool gamePaused = false;
    bool refuse = false; // the snowman cannot come (one is up, no screen)
    std::vector<Shown> shown;
    // The callbacks read the flags and the list above through this, so those members have to be
    // declared earlier and live longer.
    ReviewTiming timing{ReviewTiming::Services{
        .defaults = defaults,
        .clock = clock,
        .attention = attention,
        .version = u"2.2.0"_s,
        .gamePaused = [this] { return gamePaused; },
        .show =
            [this](const QString& reason, int asks) {
                if (refuse)
                    return false;
                shown.push_back({reason, asks});
                return true;
            },
    }};
};

TEST_F(ReviewTimingTest, AFreshInstallWaitsThreeDaysOrAWeekForTheHourlyCheck)
{
    timing.noteLaunch();
    const double launched = wallNow();
    EXPECT_EQ(defaults.real("reviewFirstSeen"), launched);
    EXPECT_EQ(defaults.real("reviewVersionAt"), launched);
    EXPECT_EQ(defaults.text("reviewVersion"), u"2.2.0"_s);

    struct Case {
        double after; // s since the first launch
        bool strict;
        bool due;
    };
    // Both limits are inclusive: at 259200 s, three days, a plain ask is due and a second earlier
    // it is not; a strict one needs 604800 s. Both stored times move together, so from two days on
    // the quiet after a new version plays no part.
    const Case cases[] = {
        {2 * day, false, false},
        {3 * day - 1, false, false},
        {3 * day, false, true},
        {3 * day, true, false},
        {7 * day - 1, true, false},
        {7 * day, true, true},
    };
    for (const Case& c : cases) {
        defaults.setReal("reviewFirstSeen", wallNow() - c.after);
        defaults.setReal("reviewVersionAt", wallNow() - c.after);
        EXPECT_EQ(timing.isDue(c.strict), c.due) << c.after << (c.strict ? " strict" : "");
    }
}

TEST_F(ReviewTimingTest, ANewVersionIsQuietForTwoDaysAndARelaunchMovesNothing)
{
    installedDaysAgo(30);
    const double versionAt = *defaults.real("reviewVersionAt");
    timing.noteLaunch();
    EXPECT_EQ(defaults.real("reviewVersionAt"), versionAt) << "the same version again";
    ASSERT_TRUE(timing.isDue(true));

    // A stored version that differs from the running one makes the next launch count as an update.
    defaults.setText("reviewVersion", u"2.1.0"_s);
    timing.noteLaunch();
    EXPECT_EQ(defaults.real("reviewVersionAt"), wallNow());
    EXPECT_EQ(defaults.text("reviewVersion"), u"2.2.0"_s);
    EXPECT_FALSE(timing.isDue(false));
    // The quiet ends on the second: 172799 s after the update nothing is due, at 172800 s it is.
    clock.advance(2 * day - 1);
    EXPECT_FALSE(timing.isDue(false));
    clock.advance(1);
    EXPECT_TRUE(timing.isDue(false));
}

TEST_F(ReviewTimingTest, NeverDueAfterAReviewBeforeOnboardingOrWhileAGameIsInFront)
{
    installedDaysAgo(30);
    // Due even by the strict test, so each refusal below is the only thing that can prevent it.
    ASSERT_TRUE(timing.isDue(true));
    const std::vector<std::function<void()>> refusals{
        [&] { defaults.setBoolean("reviewDone", true); },
        [&] { defaults.setBoolean("seenWelcome", false); },
        [&] { gamePaused = true; },
        [&] { defaults.setReal("reviewNextAt", wallNow() + 1); },
    };
    for (std::size_t index = 0; index < refusals.size(); ++index) {
        // Everything is put back on each turn, since a refusal stays in the settings and would
        // hide whether the next one works.
        installedDaysAgo(30);
        defaults.setBoolean("reviewDone", false);
        defaults.setBoolean("seenWelcome", true);
        defaults.setReal("reviewNextAt", 0);
        gamePaused = false;
        refusals[index]();
        EXPECT_FALSE(timing.isDue(false)) << index;
        // With reviewNextAt one second ahead, a review would be due again by the end of the 20 s.
        // That nothing shows means the moment is tested when it is asked, not only when its delay
        // ends.
        goodMoment();
        EXPECT_TRUE(shown.empty()) << index;
    }
}

TEST_F(ReviewTimingTest, AGoodMomentBringsTheSnowmanAfterItsDelay)
{
    // Four days lies between the two limits, enough for a plain ask but not for a strict one.
    installedDaysAgo(4);
    timing.ask(u"train"_s, false, 15);
    timing.ask(u"gift"_s, false, 1); // a second moment while the first waits
    EXPECT_TRUE(timing.scheduled());
    clock.advance(14.9);
    EXPECT_TRUE(shown.empty());
    clock.advance(0.1);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].reason, u"train"_s);
    EXPECT_EQ(shown[0].asks, 1);
    EXPECT_FALSE(timing.scheduled());
    clock.advance(10);
    EXPECT_EQ(shown.size(), 1u) << "the second moment was dropped";
}

TEST_F(ReviewTimingTest, AMomentNoLongerDueIsDroppedWithoutATrace)
{
    installedDaysAgo(4);
    timing.ask(u"gift"_s, false, 20);
    // The ask was accepted, so this exercises the second test, made when the delay ends.
    gamePaused = true;
    clock.advance(20);
    gamePaused = false;
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(timing.scheduled());
    // False here means that no value is stored, not a stored zero.
    EXPECT_FALSE(defaults.integer("reviewAsks"));
    EXPECT_FALSE(defaults.real("reviewNextAt"));
    goodMoment();
    EXPECT_EQ(shown.size(), 1u) << "a later moment asks again";
}

TEST_F(ReviewTimingTest, EachShowCountsAndSetsALongerGap)
{
    installedDaysAgo(4);
    const double gaps[] = {7 * day, 14 * day, 30 * day, 30 * day};
    for (int ask = 1; ask <= 4; ++ask) {
        goodMoment();
        ASSERT_EQ(int(shown.size()), ask);
        EXPECT_EQ(shown.back().asks, ask);
        EXPECT_EQ(defaults.integer("reviewAsks"), ask);
        const double gap = gaps[ask - 1];
        EXPECT_EQ(defaults.real("reviewNextAt"), wallNow() + gap) << ask;
        // The next ask falls at gap - 21 s and its delay ends at gap - 1 s, so it is refused. One
        // more second reaches the gap exactly, where the next turn's ask must succeed.
        clock.advance(gap - 20 - 1);
        goodMoment();
        EXPECT_EQ(int(shown.size()), ask) << "not before the gap";
        clock.advance(1);
    }
}

TEST_F(ReviewTimingTest, ARefusedShowRecordsNothing)
{
    installedDaysAgo(4);
    refuse = true;
    goodMoment();
    // With no gap set, a refusal does not put off the next good moment.
    EXPECT_FALSE(defaults.integer("reviewAsks"));
    EXPECT_FALSE(defaults.real("reviewNextAt"));
}

TEST_F(ReviewTimingTest, WhileTheFocusIsHeldTheLatestReviewWaitsAndComesWithoutANewTest)
{
    installedDaysAgo(4);
    attention.holdFocus();
    goodMoment();
    // The first review has left its delay and waits in the queue, so a new ask is accepted and
    // takes its place.
    timing.ask(u"wallpaper"_s, false, 40);
    clock.advance(40);
    EXPECT_TRUE(shown.empty());

    gamePaused = true; // no longer due, but it was when it was queued
    attention.releaseFocus();
    // Runs one interval beyond the first release, so a second queued review would have had time to
    // show too.
    clock.advance(AttentionQueue::firstReleaseDelay + AttentionQueue::releaseInterval);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].reason, u"wallpaper"_s);
}

} // namespace
} // namespace nivola::review
