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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::review {
namespace {

using namespace Qt::StringLiterals;

const QRect mainScreen{0, 0, 1920, 1080};

// The review snowman's panel offscreen, on a stepped clock; nothing is sent.
class ReviewSnowmanPanelTest : public ::testing::Test {
protected:
    ReviewSnowmanPanelTest() { panel.start(); }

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
    RequestRunner runner{RequestRunner::Hosts{QUrl(u"https://127.0.0.1:9"_s), std::nullopt}, clock, fixture.events};
    ServerAPI api{runner, fixture.events};
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    ReviewSnowmanPanel panel{ReviewModel::Services{api, fixture.defaults, fixture.events, clock, u"2.2.0"_s},
        {levels, compositor, clock}, u"days"_s, u"Zoe"_s, mainScreen};
    QSignalSpy closed{&panel, &ReviewSnowmanPanel::closed};
};

TEST_F(ReviewSnowmanPanelTest, WalksInAtTheBottomRightAndLeavesAfter90sWithoutAStar)
{
    EXPECT_EQ(panel.geometry(), QRect(1920 - 400, 1080 - 380, 400, 380));
    EXPECT_EQ(panel.walker().goal(), ReviewSnowmanPanel::standAt);
    EXPECT_FALSE(panel.model().shown());
    clock.advance(ReviewSnowmanPanel::bubbleDelay);
    ASSERT_TRUE(panel.model().shown());
    const QRect body = panel.bubble().body();
    EXPECT_EQ(body.width(), int(ReviewBubble::width));
    EXPECT_EQ(body.right() + 1, 400 - 66);
    EXPECT_EQ(body.bottom() + 1, 380 - 26);

    clock.advance(ReviewSnowmanPanel::patience - ReviewSnowmanPanel::bubbleDelay);
    EXPECT_EQ(dismissals(), QStringList{u"timed out"_s});
    EXPECT_FALSE(panel.model().shown());
    EXPECT_EQ(panel.walker().goal(), SnowmanWalker::gone);
    panel.leave(); // a second leave changes nothing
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
    EXPECT_EQ(bubble.firstNameField().text(), u"Zoe"_s);

    bubble.star(2).click();
    EXPECT_EQ(bubble.question().text(), texts.whatWrong);
    EXPECT_EQ(bubble.textField().placeholderText(), texts.wrongPlaceholder);
    EXPECT_FALSE(bubble.consentBox().isVisibleTo(&panel));
    EXPECT_FALSE(bubble.firstNameField().isVisibleTo(&panel));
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
    ASSERT_TRUE(test::waitUntil([&] { return panel.model().step().kind == ReviewModel::Step::Kind::failed; }, 20'000));

    EXPECT_TRUE(bubble.message().isVisibleTo(&panel));
    EXPECT_EQ(bubble.message().textFormat(), Qt::PlainText);
    EXPECT_EQ(bubble.message().text(), panel.model().step().message);
    EXPECT_EQ(bubble.sendButton().text(), strings(currentLanguage()).review.tryAgain);
    EXPECT_TRUE(bubble.notNowButton().isVisibleTo(&panel));
}

} // namespace
} // namespace nivola::review
