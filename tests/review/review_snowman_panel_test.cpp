/*
 * Drives the review snowman's panel with clicks, typed keys and sent events while time moves only
 * when a test advances the manual clock. The fixture starts the panel as its last step, so each
 * test begins at the walk-in and advances to the moment it wants. Clicks on the bubble change the
 * model, the model changes the form, and the tests compare the two as well as the recorded events.
 * Springs, the bubble's delay and the walk out hang on that one clock, so a test that measures a
 * resting size has to step past the running motion first.
 */
#include "review/layer.h"
#include "review/review_snowman_panel.h"

#include "core/language_choice.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/null_desktop.h"
#include "review/review_bubble.h"
#include "snowman/snowman_walker.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "texts/strings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::review {
namespace {

using namespace Qt::StringLiterals;

// The panel places itself from this rectangle, so the expected positions do not depend on the
// machine's real screen.
const QRect mainScreen{0, 0, 1920, 1080};
// One step of 60 a second: the three frames that several tests advance are 0.05 s, early enough to
// catch a spring on its way.
constexpr double frame = 1.0 / 60;

// The review snowman's panel offscreen, on a stepped clock; nothing is sent.
class ReviewSnowmanPanelTest : public ::testing::Test {
protected:
    // Runs after every member is built, so the spy on the closed signal is already listening when
    // the panel starts.
    ReviewSnowmanPanelTest() { panel.start(); }

    // Gives one entry for each recorded dismissal. Comparing the whole list with a list of one
    // therefore also fails when a dismissal is recorded twice.
    QStringList dismissals() const
    {
        QStringList found;
        for (const auto& event : fixture.events.events()) {
            if (event.name == u"review dismissed"_s)
                found.append(event.properties[u"how"_s].toString());
        }
        return found;
    }

    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    // The address is this machine's own, at a port where no answer is expected. The test of a
    // failed send relies on that to reach the failed step.
    RequestRunner runner{RequestRunner::Hosts{QUrl(u"https://127.0.0.1:9"_s), std::nullopt}, clock, fixture.events};
    ServerAPI api{runner, fixture.events};
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    NullFrontmostApplication frontmost;
    // Built from the members above it, so it has to stay below them: members are constructed in
    // the order they are declared and destroyed in reverse, and the panel must not outlive what it
    // was given.
    ReviewSnowmanPanel panel{ReviewModel::Services{api, fixture.defaults, fixture.events, clock, u"2.2.0"_s},
        {levels, compositor, clock}, frontmost, u"days"_s, u"Zoe"_s, mainScreen};
    QSignalSpy closed{&panel, &ReviewSnowmanPanel::closed};
};

TEST_F(ReviewSnowmanPanelTest, WalksInAtTheBottomRightAndLeavesAfter90sWithoutAStar)
{
    // Flush with the bottom right corner: 1920 - 400 = 1520 and 1080 - 380 = 700, so the panel
    // spans x 1520 to 1919 and y 700 to 1079.
    EXPECT_EQ(panel.geometry(), QRect(1920 - 400, 1080 - 380, 400, 380));
    EXPECT_EQ(panel.walker().goal(), ReviewSnowmanPanel::standAt);
    EXPECT_FALSE(panel.model().shown());
    clock.advance(ReviewSnowmanPanel::bubbleDelay);
    ASSERT_TRUE(panel.model().shown());
    const QRect body = panel.bubble().body();
    EXPECT_EQ(body.width(), int(ReviewBubble::width));
    // QRect's right() and bottom() name the last pixel inside, hence the + 1. In the panel's own
    // coordinates the body ends at 334 and 354, which leaves 66 pixels beside it and 26 below it.
    EXPECT_EQ(body.right() + 1, 400 - 66);
    EXPECT_EQ(body.bottom() + 1, 380 - 26);

    // bubbleDelay has gone by already, so this step ends exactly at patience, counted from the
    // start and not from the bubble's appearance.
    clock.advance(ReviewSnowmanPanel::patience - ReviewSnowmanPanel::bubbleDelay);
    EXPECT_EQ(dismissals(), QStringList{u"timed out"_s});
    EXPECT_FALSE(panel.model().shown());
    EXPECT_EQ(panel.walker().goal(), SnowmanWalker::gone);
    panel.leave(); // a second leave changes nothing
    // The walk out stays open until just before its end. The later count of exactly one also shows
    // that the second leave added no second closing.
    clock.advance(ReviewSnowmanPanel::walkOut - 0.01);
    EXPECT_EQ(closed.count(), 0);
    clock.advance(1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(ReviewSnowmanPanelTest, AStarKeepsItUntilTheUserSaysNotNow)
{
    clock.advance(1);
    panel.bubble().star(2).click();
    // With the second above, the clock now stands past the moment at which a snowman without a
    // star gives up.
    clock.advance(ReviewSnowmanPanel::patience);
    EXPECT_TRUE(panel.model().shown());
    EXPECT_TRUE(dismissals().isEmpty());

    panel.bubble().notNowButton().click();
    EXPECT_EQ(dismissals(), QStringList{u"not now"_s});
    clock.advance(ReviewSnowmanPanel::walkOut);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ReviewSnowmanPanelTest, TheFormGrowsWithTheStarsAndTheConsent)
{
    clock.advance(1);
    ReviewBubble& bubble = panel.bubble();
    const Strings::Review& texts = strings(currentLanguage()).review;
    EXPECT_EQ(bubble.question().text(), texts.ask);
    // isVisibleTo asks whether the widget would show if the panel did, so the answer is about the
    // form's own state and not about the window's.
    EXPECT_FALSE(bubble.textField().isVisibleTo(&panel));
    EXPECT_FALSE(bubble.sendButton().isVisibleTo(&panel));
    EXPECT_TRUE(bubble.notNowButton().isVisibleTo(&panel));

    bubble.star(5).click();
    EXPECT_EQ(bubble.question().text(), texts.glad);
    EXPECT_TRUE(bubble.textField().isVisibleTo(&panel));
    EXPECT_TRUE(bubble.consentBox().isVisibleTo(&panel));
    EXPECT_FALSE(bubble.firstNameField().isVisibleTo(&panel));
    bubble.consentBox().click();
    EXPECT_TRUE(bubble.firstNameField().isVisibleTo(&panel));
    // The name handed to the panel's constructor fills the field in advance.
    EXPECT_EQ(bubble.firstNameField().text(), u"Zoe"_s);

    bubble.star(2).click();
    EXPECT_EQ(bubble.question().text(), texts.whatWrong);
    EXPECT_EQ(bubble.textField().placeholderText(), texts.wrongPlaceholder);
    // The consent is still ticked from the step above, yet a low rating hides both its box and the
    // name field that depends on it.
    EXPECT_FALSE(bubble.consentBox().isVisibleTo(&panel));
    EXPECT_FALSE(bubble.firstNameField().isVisibleTo(&panel));
    // Words are optional: none have been typed, and the review can be sent with its stars alone.
    EXPECT_TRUE(bubble.sendButton().isEnabled());
}

TEST_F(ReviewSnowmanPanelTest, TheFieldsKeepTheirFirst2000And40Characters)
{
    clock.advance(1);
    ReviewBubble& bubble = panel.bubble();
    bubble.star(4).click();
    bubble.consentBox().click();

    bubble.textField().setPlainText(QString(2500, u'w'));
    EXPECT_EQ(bubble.textField().toPlainText().size(), 2000);
    EXPECT_EQ(panel.model().text().size(), 2000);

    // Emptied first, because the prefilled name would take three of the forty places. The 45 key
    // presses then all go to the typed text, and the last five are refused.
    bubble.firstNameField().clear();
    QTest::keyClicks(&bubble.firstNameField(), QString(45, u'n'));
    EXPECT_EQ(bubble.firstNameField().text().size(), 40);
    EXPECT_EQ(panel.model().firstName().size(), 40);
}

TEST_F(ReviewSnowmanPanelTest, AFailedSendShowsTheErrorAsPlainTextAndOffersToTryAgain)
{
    clock.advance(1);
    ReviewBubble& bubble = panel.bubble();
    bubble.star(3).click();
    EXPECT_FALSE(bubble.message().isVisibleTo(&panel));
    bubble.sendButton().click();
    // The request's failure does not come from the manual clock, so this waits for the model to
    // change instead of advancing time.
    ASSERT_TRUE(test::waitUntil([&] { return panel.model().step().kind == ReviewModel::Step::Kind::failed; }, 20'000));

    EXPECT_TRUE(bubble.message().isVisibleTo(&panel));
    // QLabel's automatic format would render text that looks like markup; plain text shows the
    // message literally.
    EXPECT_EQ(bubble.message().textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble.message().text(), panel.model().step().message);
    EXPECT_EQ(bubble.sendButton().text(), strings(currentLanguage()).review.tryAgain);
    EXPECT_TRUE(bubble.notNowButton().isVisibleTo(&panel));
}

TEST_F(ReviewSnowmanPanelTest, TheBubblePopsOutOfItsCornerAndShrinksBackBeforeTheSnowmanLeaves)
{
    // Stops exactly when the bubble appears, so the pop has begun but has not taken a step.
    clock.advance(ReviewSnowmanPanel::bubbleDelay);
    ReviewBubble& bubble = panel.bubble();
    ASSERT_TRUE(bubble.pop().moving());
    EXPECT_FALSE(bubble.covered().isEmpty()) << "drawn from its first frame";
    EXPECT_TRUE(bubble.question().isVisibleTo(&panel)) << "the form is live while it grows";

    // Three frames in, the body still stands short of its left edge, grown out of the bottom right.
    const QRect body = bubble.body();
    // body() gives the resting place, while the picture is drawn scaled about the bottom right.
    // With a body 300 wide, a scale of 0.98 pulls the left edge in by 6 pixels, which leaves this
    // point, 4 pixels inside, uncovered.
    const QPoint nearLeft(body.left() + 4, body.center().y());
    const QPoint nearCorner(body.right() - 24, body.bottom() - 8);
    clock.advance(3 * frame);
    QImage drawn = bubble.grab().toImage();
    // A point outside the body, taken as the background that the other points are compared with.
    const QColor behind = drawn.pixelColor(5, 5);
    EXPECT_EQ(drawn.pixelColor(nearLeft), behind);
    EXPECT_NE(drawn.pixelColor(nearCorner), behind);
    EXPECT_NE(drawn.pixelColor(nearCorner), QColor(Qt::white)) << "still faint";
    clock.advance(1);
    EXPECT_FALSE(bubble.pop().moving());
    EXPECT_EQ(bubble.pop().scale(), 1);
    drawn = bubble.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(nearLeft), QColor(Qt::white));

    bubble.notNowButton().click();
    EXPECT_TRUE(bubble.pop().onScreen()) << "it shrinks first";
    EXPECT_FALSE(bubble.covered().isEmpty());
    // The shrinking must be over before the walk out ends, otherwise the panel would close on a
    // bubble still in view.
    clock.advance(ReviewSnowmanPanel::walkOut - 0.1);
    EXPECT_FALSE(bubble.pop().onScreen());
    EXPECT_TRUE(bubble.covered().isEmpty());
    EXPECT_FALSE(bubble.question().isVisibleTo(&panel));
    EXPECT_EQ(closed.count(), 0);
    clock.advance(0.1);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ReviewSnowmanPanelTest, TheBodySpringsToANewGroupConsentOrStepButFollowsTheWordsAtOnce)
{
    clock.advance(ReviewSnowmanPanel::bubbleDelay + 1);
    ReviewBubble& bubble = panel.bubble();
    struct Row {
        const char* change;
        std::function<void()> make;
        bool springs;
    };
    // The rows run in order on one bubble, and each starts from the form the last one left. The
    // fourth star counts as the same group only because five were chosen before it.
    const Row rows[] = {
        {"a first star", [&] { bubble.star(5).click(); }, true},
        {"the consent", [&] { bubble.consentBox().click(); }, true},
        {"a star of the same group", [&] { bubble.star(4).click(); }, false},
        {"a star of another group", [&] { bubble.star(2).click(); }, true},
        {"three lines of words", [&] { bubble.textField().setPlainText(u"one\ntwo\nthree"_s); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        const int before = bubble.body().height();
        row.make();
        if (!row.springs) {
            EXPECT_FALSE(bubble.resizing());
            EXPECT_EQ(bubble.body(), bubble.reach());
            continue;
        }
        EXPECT_EQ(bubble.body().height(), before) << "not at once";
        EXPECT_TRUE(bubble.resizing());
        clock.advance(3 * frame);
        const int midway = bubble.body().height();
        EXPECT_EQ(bubble.body().bottom(), bubble.reach().bottom()) << "the tail's corner stays";
        // reach() covers the body all through the motion, whichever way the height goes, and
        // equals it at rest.
        EXPECT_TRUE(bubble.reach().contains(bubble.body()));
        clock.advance(1);
        EXPECT_FALSE(bubble.resizing());
        EXPECT_EQ(bubble.body(), bubble.reach());
        const int after = bubble.body().height();
        EXPECT_NE(after, before);
        // The product is positive only when midway lies strictly between the two heights: 200,
        // 260, 300 gives 60 * 40, and 300, 260, 200 gives -40 * -60. A jump to the end gives zero.
        EXPECT_GT((midway - before) * (after - midway), 0)
            << "on its way: " << before << ", " << midway << ", " << after;
    }
}

TEST_F(ReviewSnowmanPanelTest, TheWordsFieldGrowsLineByLineFromTwoToFiveThenScrolls)
{
    clock.advance(ReviewSnowmanPanel::bubbleDelay + 1);
    ReviewBubble& bubble = panel.bubble();
    bubble.star(3).click();
    // Lets the spring started by the star settle, so that the heights read next are resting ones
    // to measure growth from.
    clock.advance(1);
    QPlainTextEdit& field = bubble.textField();
    const int line = field.fontMetrics().lineSpacing();
    const int empty = bubble.body().height();
    const int twoLines = field.height();
    EXPECT_GE(twoLines, 2 * line + 2 * 9);
    struct Row {
        const char* words;
        QString text;
        int lines;
    };
    // Lines are held between two and five. Nine lines count as five, so field and bubble each grow
    // by (5 - 2) * line. The last row has no line break and counts by its wrapped lines.
    const Row rows[] = {
        {"none", {}, 2},
        {"one line", u"Snow"_s, 2},
        {"two", u"Snow\nmore"_s, 2},
        {"three", u"1\n2\n3"_s, 3},
        {"four", u"1\n2\n3\n4"_s, 4},
        {"five", u"1\n2\n3\n4\n5"_s, 5},
        {"nine", u"1\n2\n3\n4\n5\n6\n7\n8\n9"_s, 5},
        {"one long line that wraps", u"snow "_s.repeated(100), 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words);
        field.setPlainText(row.text);
        // Lets pending layout events run before the sizes are read. The clock stays still, so the
        // growth cannot come from a spring.
        QCoreApplication::processEvents();
        EXPECT_EQ(bubble.textLines(), row.lines);
        EXPECT_EQ(field.height() - twoLines, (row.lines - 2) * line);
        EXPECT_EQ(bubble.body().height(), empty + (row.lines - 2) * line) << "the bubble grows with it";
    }
    field.setPlainText(u"1\n2\n3\n4\n5"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(field.verticalScrollBar()->maximum(), 0) << "five lines show whole";
    field.setPlainText(u"1\n2\n3\n4\n5\n6\n7\n8\n9"_s);
    QCoreApplication::processEvents();
    EXPECT_GT(field.verticalScrollBar()->maximum(), 0) << "more scroll";
}

TEST_F(ReviewSnowmanPanelTest, AStarGrowsUnderThePointerOnASpring)
{
    clock.advance(ReviewSnowmanPanel::bubbleDelay + 1);
    ReviewBubble& bubble = panel.bubble();
    // Sent straight to the star, so no real pointer has to move.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&bubble.star(4), &enter);
    clock.advance(frame);
    EXPECT_GT(bubble.starScale(4), 1);
    // After one frame the star has started but not arrived, which tells a spring from a jump to
    // 1.15.
    EXPECT_LT(bubble.starScale(4), 1.14);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(bubble.starScale(4), 1.15);
    EXPECT_EQ(bubble.starScale(3), 1);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&bubble.star(4), &leave);
    clock.advance(1);
    EXPECT_EQ(bubble.starScale(4), 1);
}

} // namespace
} // namespace nivola::review
