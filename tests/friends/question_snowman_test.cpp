/*
 * Exercises the snowman that walks into the corner of the screen to ask about a friend request or
 * a match invitation. Tests hand a question to FriendRequestSnowman through showRequest or
 * showPlayInvite, then step a manual clock through the walk in, the opening of the bubble and the
 * walk out, looking at the current panel between steps. The shared AttentionQueue decides when a
 * question may come, so holding its corner or its focus makes one wait. Answers are collected by
 * callbacks that the tests pass in, which lets a test tell a refusal from a question that ended
 * unanswered.
 */
#include "friends/friend_request_snowman.h"
#include "friends/layer.h"
#include "support/layer.h"

#include "core/attention_queue.h"
#include "friends/question_bubble.h"
#include "friends/question_snowman_panel.h"
#include "network/network_fixtures.h"
#include "platform/null_desktop.h"
#include "snowman/snowman_walker.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>
#include <set>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;

const QRect mainScreen{0, 0, 1920, 1080};

// The question snowman offscreen on a stepped clock.
class QuestionSnowmanTest : public ::testing::Test {
protected:
    // Counts by event name over everything sent so far, so a request shown twice would give 2.
    // Invitations leave the count alone.
    std::size_t shownEvents() const
    {
        return std::size_t(std::ranges::count_if(
            fixture.events.events(), [](const auto& event) { return event.name == u"friend request shown"_s; }));
    }

    // For moments when a snowman must be up. Where a test expects none, it asks snowman.current()
    // itself and compares with nullptr.
    QuestionSnowmanPanel& current() const
    {
        EXPECT_NE(snowman.current(), nullptr);
        return *snowman.current();
    }

    // Declared first because the members below are built from it. Members go in reverse order, so
    // the clock outlives the snowman and its timers.
    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    AttentionQueue attention{clock};
    std::set<qint64> answeredElsewhere; // requests answered in the friends tab
    // Emptied by a test to stand for a desktop without a usable screen.
    std::optional<QRect> screen = mainScreen;
    // The two lambdas read the fixture when they are called, not when they are made, so a test can
    // change answeredElsewhere or screen after the snowman exists. A test may also call this again
    // to get a second asker on the same clock and queue.
    FriendRequestSnowman::Services services()
    {
        return {
            .figures = {levels, compositor, clock},
            .attention = attention,
            .events = fixture.events,
            .stillAsked = [this](qint64 id) { return !answeredElsewhere.contains(id); },
            .screen = [this] { return screen; },
        };
    }
    // Must stay below the levels, compositor, attention queue and events it borrows through
    // services(), so that they are built before it and destroyed after it.
    FriendRequestSnowman snowman{services()};
    std::vector<bool> answers;
    // One entry for each invitation that ended: true or false for a click, nullopt when it ended
    // without one.
    std::vector<std::optional<bool>> inviteAnswers;
};

// Follows one request through its whole life. The 90 seconds run from the call to showRequest, not
// from the opening of the bubble: at 0.81 + 89 = 89.81 seconds it still asks, and at 90.11 it has
// closed, although the bubble opened only at about 0.8.
TEST_F(QuestionSnowmanTest, ARequestWalksInAsksAfterAMomentAndLeavesUnansweredAfter90Seconds)
{
    snowman.showRequest(7, u"Ana"_s, [this](bool accept) { answers.push_back(accept); });
    QuestionSnowmanPanel& panel = current();
    EXPECT_EQ(panel.key(), u"request 7"_s);
    // A panel of 360 by 190 flush with the bottom right corner of the main screen, so its top left
    // lies at 1560, 890.
    EXPECT_EQ(panel.geometry(), QRect(1920 - 360, 1080 - 190, 360, 190));
    EXPECT_EQ(panel.walker().goal(), QuestionSnowmanPanel::standAt);
    EXPECT_EQ(shownEvents(), 1U);
    EXPECT_TRUE(panel.bubble().line().text().startsWith(u"Ana"_s));
    // The name is chosen by somebody else, so any markup in it must show as typed.
    EXPECT_EQ(panel.bubble().line().textFormat(), Qt::PlainText);

    clock.advance(0.79);
    EXPECT_FALSE(panel.model().shown());
    panel.leave(); // walking in, leaving has no effect
    EXPECT_FALSE(panel.leaving());
    clock.advance(0.02);
    ASSERT_TRUE(panel.model().shown());
    const QRect body = panel.bubble().body();
    EXPECT_EQ(body.width(), QuestionBubble::width);
    // QRect::right() and bottom() give the last pixel inside, hence the + 1 to get the edge. The
    // body ends at 294 across and 164 down, which leaves room in the panel beside and below it.
    EXPECT_EQ(body.right() + 1, 360 - 66);
    EXPECT_EQ(body.bottom() + 1, 190 - 26);

    clock.advance(89);
    EXPECT_TRUE(panel.model().shown());
    clock.advance(0.3);
    EXPECT_FALSE(panel.model().shown());
    EXPECT_EQ(panel.walker().goal(), SnowmanWalker::gone);
    EXPECT_TRUE(answers.empty()) << "a request left unanswered is not answered";
    // Closing the bubble does not free the place: the panel stays current until its walk out is
    // over.
    EXPECT_EQ(snowman.current(), &panel);
    clock.advance(QuestionSnowmanPanel::walkOut + 0.1);
    EXPECT_EQ(snowman.current(), nullptr);
}

// A snowman that walked out goes a moment later, and no later than what showed it: it stands on
// the levels, the compositor and the clock it was lent.
TEST_F(QuestionSnowmanTest, ASnowmanThatWalkedOutGoesNoLaterThanWhatShowedIt)
{
    auto asking = std::make_unique<FriendRequestSnowman>(services());
    asking->showRequest(3, u"Gio"_s, [this](bool accept) { answers.push_back(accept); });
    // A QPointer turns null when its object is destroyed, which is how the test sees the moment of
    // deletion without touching a dead panel.
    const QPointer<QuestionSnowmanPanel> panel = asking->current();
    ASSERT_TRUE(panel);
    clock.advance(1);
    panel->bubble().yesButton().click();
    clock.advance(2);
    ASSERT_EQ(asking->current(), nullptr);
    EXPECT_TRUE(panel) << "it closed from inside its own timer: it goes a moment later";
    asking.reset();
    EXPECT_FALSE(panel) << "it outlived the snowman that showed it";
}

// Both clicks fall in the same instant of the clock, while the panel still stands, so the second
// must be refused because of what the first one set and not because the bubble has gone.
TEST_F(QuestionSnowmanTest, OnlyTheFirstClickAnswersAndTheAnswerSendsItAway)
{
    snowman.showRequest(3, u"Gio"_s, [this](bool accept) { answers.push_back(accept); });
    clock.advance(1);
    QuestionBubble& bubble = current().bubble();
    bubble.yesButton().click();
    bubble.noButton().click();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(current().model().answering());
    EXPECT_FALSE(bubble.yesButton().isEnabled());
    EXPECT_TRUE(current().leaving());
    clock.advance(2);
    EXPECT_EQ(snowman.current(), nullptr);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(QuestionSnowmanTest, AMatchInvitationPassesItsAnswerOnceAndNoneWhenLeftFor40Seconds)
{
    const auto answer = [this](std::optional<bool> play) { inviteAnswers.push_back(play); };
    ASSERT_TRUE(snowman.showPlayInvite(u"m1"_s, u"Ana"_s, answer));
    EXPECT_EQ(current().key(), u"play m1"_s);
    clock.advance(1);
    current().bubble().noButton().click();
    // Runs well past the 40 second limit, so a timeout still pending after the click would add a
    // second entry here.
    clock.advance(60);
    EXPECT_EQ(inviteAnswers, std::vector<std::optional<bool>>{false}) << "an answer is never followed by none";

    ASSERT_TRUE(snowman.showPlayInvite(u"m2"_s, u"Ana"_s, answer));
    // The two steps bracket the limit: 39.9 seconds after the invitation was handed over nothing
    // has been reported, and at 40.1 it ends with nullopt.
    clock.advance(39.9);
    EXPECT_EQ(inviteAnswers.size(), 1U);
    clock.advance(0.2);
    EXPECT_EQ(inviteAnswers, (std::vector<std::optional<bool>>{false, std::nullopt}));
    EXPECT_EQ(shownEvents(), 0U) << "an invitation sends no event";
}

TEST_F(QuestionSnowmanTest, AnInvitationSendsAnAskingRequestAwayAndComes1Point5SecondsLater)
{
    snowman.showRequest(7, u"Ana"_s, [this](bool accept) { answers.push_back(accept); });
    clock.advance(5);
    // Used only until the clock moves again, since the panel does not last beyond its walk out.
    QuestionSnowmanPanel* request = snowman.current();
    ASSERT_TRUE(snowman.showPlayInvite(u"m1"_s, u"Gio"_s, [this](auto play) { inviteAnswers.push_back(play); }));
    EXPECT_TRUE(request->leaving());
    // Being sent away by an invitation is not a refusal: the callback of the request stays silent.
    EXPECT_TRUE(answers.empty());
    clock.advance(1.45);
    // Nobody or the leaving request may be current at 1.45 seconds; only the invitation would be
    // too early. At 1.55 it must have come.
    EXPECT_NE(snowman.current() == nullptr ? u""_s : snowman.current()->key(), u"play m1"_s);
    clock.advance(0.1);
    EXPECT_EQ(current().key(), u"play m1"_s);

    // A request handed over meanwhile waits its turn: it comes once the invitation has gone.
    snowman.showRequest(8, u"Eli"_s, [this](bool accept) { answers.push_back(accept); });
    EXPECT_EQ(current().key(), u"play m1"_s);
    // Lets the bubble open before the question is answered through the model.
    clock.advance(QuestionSnowmanPanel::bubbleDelay);
    current().model().answer(false);
    clock.advance(QuestionSnowmanPanel::walkOut + 0.01);
    EXPECT_EQ(current().key(), u"request 8"_s);
}

// Keys are the kind and the id together, such as "play m1" or "request 1", and both must match.
// Unlike leave(), which does nothing during the walk in, withdraw turns the snowman round at once.
TEST_F(QuestionSnowmanTest, WithdrawSendsAwayOnlyTheSnowmanWithThatKeyEvenWhileItWalksIn)
{
    ASSERT_TRUE(snowman.showPlayInvite(u"m1"_s, u"Ana"_s, [this](auto play) { inviteAnswers.push_back(play); }));
    snowman.withdraw(u"play m2"_s);
    snowman.withdraw(u"request 1"_s);
    EXPECT_FALSE(current().leaving());
    snowman.withdraw(u"play m1"_s);
    EXPECT_TRUE(current().leaving());
    clock.advance(1);
    EXPECT_FALSE(current().model().shown()) << "the bubble never opens for a withdrawn invitation";
    // The asker still hears the end of a withdrawn invitation, once and as nullopt.
    EXPECT_EQ(inviteAnswers, std::vector<std::optional<bool>>{std::nullopt});
}

TEST_F(QuestionSnowmanTest, ARequestWaitsForAnotherBubbleOrTheFocusAndIsNotShownWithoutAScreen)
{
    // Another bubble (the review snowman, the news) holds the corner: the request waits its turn.
    auto review = std::make_unique<QObject>();
    // The hold lasts as long as the object passed in: destroying it below frees the corner, with
    // no call to release it.
    attention.holdCorner(review.get());
    snowman.showRequest(1, u"Ana"_s, [](bool) {});
    EXPECT_EQ(snowman.current(), nullptr);
    review.reset();
    // No time passes, but work that is already due runs, and that is when the waiting request gets
    // its turn.
    clock.advance(0);
    EXPECT_EQ(current().key(), u"request 1"_s) << "it came once the corner was free";
    snowman.showRequest(1, u"Ana"_s, [](bool) {});
    clock.advance(QuestionSnowmanPanel::bubbleDelay);
    current().model().answer(true);
    clock.advance(QuestionSnowmanPanel::walkOut + 0.01);
    EXPECT_EQ(snowman.current(), nullptr) << "handed over again while asked, it is not asked twice";
    EXPECT_EQ(shownEvents(), 1U);

    screen.reset();
    snowman.showRequest(2, u"Ana"_s, [](bool) {});
    // The return value tells the caller that the invitation will not be shown.
    EXPECT_FALSE(snowman.showPlayInvite(u"m1"_s, u"Ana"_s, [](auto) {}));
    EXPECT_EQ(snowman.current(), nullptr);
    EXPECT_EQ(shownEvents(), 1U);
    screen = mainScreen;

    attention.holdFocus();
    snowman.showRequest(2, u"Ana"_s, [](bool) {});
    snowman.showRequest(2, u"Ana"_s, [](bool) {});
    EXPECT_EQ(snowman.current(), nullptr);
    attention.releaseFocus();
    // The queue keeps quiet for firstReleaseDelay after the focus is released; the checks at 0.1
    // seconds before and after it bracket that delay.
    clock.advance(AttentionQueue::firstReleaseDelay - 0.1);
    EXPECT_EQ(snowman.current(), nullptr);
    clock.advance(0.2);
    EXPECT_EQ(current().key(), u"request 2"_s);
    clock.advance(10);
    EXPECT_EQ(shownEvents(), 2U) << "the same request queued twice shows once";
}

// The request is still open when it is handed over and is answered only while the focus is held.
// It stays away only if stillAsked is consulted when its turn comes, so checking once in
// showRequest would not be enough.
TEST_F(QuestionSnowmanTest, ARequestAnsweredElsewhereWhileItWaitedIsNotAsked)
{
    attention.holdFocus();
    snowman.showRequest(3, u"Ana"_s, [](bool) {});
    answeredElsewhere.insert(3);
    attention.releaseFocus();
    clock.advance(AttentionQueue::firstReleaseDelay + 1);
    EXPECT_EQ(snowman.current(), nullptr);
    EXPECT_EQ(shownEvents(), 0U);
}

// The request is handed over first, yet the invitation goes ahead of it once the corner is free.
// The request is not lost: it follows as soon as the invitation has walked out.
TEST_F(QuestionSnowmanTest, AnInvitationWaitsForTheNewsToGoAndComesBeforeAWaitingRequest)
{
    auto news = std::make_unique<QObject>();
    attention.holdCorner(news.get());
    snowman.showRequest(4, u"Ana"_s, [](bool) {});
    ASSERT_TRUE(snowman.showPlayInvite(u"m2"_s, u"Gio"_s, [this](auto play) { inviteAnswers.push_back(play); }));
    clock.advance(5);
    EXPECT_EQ(snowman.current(), nullptr) << "nothing asks over the news";
    news.reset();
    clock.advance(0);
    EXPECT_EQ(current().key(), u"play m2"_s);
    clock.advance(QuestionSnowmanPanel::bubbleDelay);
    current().model().answer(true);
    clock.advance(QuestionSnowmanPanel::walkOut + 0.01);
    EXPECT_EQ(current().key(), u"request 4"_s);
    EXPECT_EQ(inviteAnswers, std::vector<std::optional<bool>>{true});

    // Withdrawn while it waits, it is answered with none and never comes.
    clock.advance(QuestionSnowmanPanel::bubbleDelay);
    ASSERT_TRUE(snowman.showPlayInvite(u"m3"_s, u"Gio"_s, [this](auto play) { inviteAnswers.push_back(play); }));
    snowman.withdraw(u"play m3"_s);
    // Longer than the 1.5 seconds that an invitation waits behind a leaving request, so one that
    // had survived the withdrawal would have come by now.
    clock.advance(5);
    EXPECT_EQ(inviteAnswers, (std::vector<std::optional<bool>>{true, std::nullopt}));
}

// Taking the focus treats the two questions differently. A request goes back to waiting with no
// answer recorded and is asked again after the release, while an invitation is over and reports
// nullopt.
TEST_F(QuestionSnowmanTest, WhenTheGameTakesTheAttentionTheSnowmanLeavesAndARequestComesBackAfter)
{
    snowman.showRequest(5, u"Ana"_s, [this](bool accept) { answers.push_back(accept); });
    clock.advance(QuestionSnowmanPanel::bubbleDelay + 0.1);
    attention.holdFocus();
    EXPECT_TRUE(current().leaving());
    clock.advance(QuestionSnowmanPanel::walkOut + 0.01);
    EXPECT_EQ(snowman.current(), nullptr);
    attention.releaseFocus();
    clock.advance(AttentionQueue::firstReleaseDelay + 0.1);
    EXPECT_EQ(current().key(), u"request 5"_s);
    EXPECT_TRUE(answers.empty());

    // An invitation asked when the game opens ends unanswered.
    clock.advance(QuestionSnowmanPanel::bubbleDelay);
    // Ends the request for good so that the corner is free for the invitation. This refusal lands
    // in answers, so inviteAnswers is still empty.
    current().model().answer(false);
    clock.advance(QuestionSnowmanPanel::walkOut + 0.01);
    ASSERT_TRUE(snowman.showPlayInvite(u"m4"_s, u"Gio"_s, [this](auto play) { inviteAnswers.push_back(play); }));
    clock.advance(QuestionSnowmanPanel::bubbleDelay + 0.1);
    attention.holdFocus();
    EXPECT_EQ(inviteAnswers, std::vector<std::optional<bool>>{std::nullopt});
}

} // namespace
} // namespace nivola::friends
