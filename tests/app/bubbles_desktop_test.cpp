/*
 * Puts the news panel and the friend questions up as real X11 windows, clicks their buttons and
 * checks which bubble is on screen. The opener and the snowman share one attention queue, and that
 * is all that links them here. Each stage waits until a bubble has settled, clicks it, then waits
 * for the next one, so a stage depends on the one before. Answers come back through callbacks that
 * append to vectors, which shows a missing or repeated answer as well as a wrong one.
 */
#include "app/layer.h"
#include "support/layer.h"

#include "core/attention_queue.h"
#include "core/usage_events.h"
#include "friends/friend_request_snowman.h"
#include "friends/question_bubble.h"
#include "friends/question_snowman_panel.h"
#include "news/christmas_news.h"
#include "news/christmas_news_view.h"
#include "news/news_opener.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int patience = 15000; // ms on a busy machine

QPoint middleOf(const QWidget& widget)
{
    // Qt's points become X11 pixels: at a ratio of 2, (100, 50) turns into (200, 100).
    return widget.mapToGlobal(widget.rect().center()) * widget.devicePixelRatio();
}

// Usage events that go nowhere.
class NoEvents final : public UsageEvents {
public:
    NoEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    void capture(const QString&, const QVariantMap& = {}) override { }
};

// Whether the X server shows `window`.
bool viewable(xcb_window_t window)
{
    // Stays empty if the tool prints nothing, which then counts as not shown.
    QByteArray output;
    runTool(u"xwininfo"_s, {u"-id"_s, QString::number(window)}, &output);
    return output.contains("IsViewable");
}

// Three bubbles due at once in the main screen's corner of the session's desktop: the news asks,
// and a friend's match invitation and a friend request wait; once the news has gone the
// invitation comes, then the request. Never two on screen together.
TEST(DeskBubbles, BubblesDueAtOnceComeOneAfterAnotherInTheCorner)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    NoEvents events(defaults, Clock::system());
    // Both the opener and the snowman must get this same queue; with one each, neither would wait
    // for the other.
    AttentionQueue attention(Clock::system());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const FigureWindow::Services figures{desktop->levels(), desktop->compositor(), Clock::system()};
    news::NewsOpener opener({
        .panel = {.defaults = defaults,
            .events = events,
            .figures = figures,
            .seenKey = u"seenNews-test"_s,
            .pointAtTray = {},
            .cards = {},
            .reduceMotion = {}},
        .attention = attention,
        .mainScreen = [screen] { return std::optional(screen); },
    });
    friends::FriendRequestSnowman snowman({
        .figures = figures,
        .attention = attention,
        .events = events,
        .stillAsked = {},
        .screen = [screen] { return std::optional(screen); },
    });

    opener.show();
    std::vector<bool> requestAnswers;
    // Asked before the invitation yet expected after it, so the order on screen can't simply be
    // the order of these calls.
    snowman.showRequest(7, u"Ana"_s, [&](bool accept) { requestAnswers.push_back(accept); });
    std::vector<std::optional<bool>> inviteAnswers;
    ASSERT_TRUE(snowman.showPlayInvite(u"m1"_s, u"Gio"_s, [&](auto play) { inviteAnswers.push_back(play); }));
    news::ChristmasNews* newsPanel = opener.current();
    ASSERT_NE(newsPanel, nullptr);
    // The button's position is read once for the click, so the bubble must have stopped moving
    // first.
    ASSERT_TRUE(waitUntil([&] { return newsPanel->model().talking() && !newsPanel->view().pop().moving(); }, patience));
    // Kept as a plain id because the panel is gone by the time the window is checked again.
    const auto newsWindow = xcb_window_t(newsPanel->windowHandle()->winId());
    EXPECT_TRUE(viewable(newsWindow));
    EXPECT_EQ(snowman.current(), nullptr) << "a question came over the news";

    ASSERT_TRUE(click(middleOf(newsPanel->view().noButton())));
    // The key tells the two questions apart: match "m1" gives "play m1", request 7 gives "request
    // 7".
    const auto asking = [&](const QString& key) {
        friends::QuestionSnowmanPanel* panel = snowman.current();
        return panel && panel->key() == key && panel->model().shown() && !panel->bubble().pop().moving();
    };
    ASSERT_TRUE(waitUntil([&] { return asking(u"play m1"_s); }, patience)) << "the invitation did not come";
    EXPECT_EQ(opener.current(), nullptr) << "the invitation came before the news had gone";
    EXPECT_FALSE(viewable(newsWindow));
    friends::QuestionSnowmanPanel* invitation = snowman.current();
    const auto invitationWindow = xcb_window_t(invitation->windowHandle()->winId());
    EXPECT_TRUE(viewable(invitationWindow));
    // QRect's bottom right is the last pixel inside: (1919, 1079) for a 1920 × 1080 screen at
    // ratio 1.
    EXPECT_EQ(rootGeometry(invitationWindow).bottomRight(), screen.bottomRight() * invitation->devicePixelRatio());

    ASSERT_TRUE(click(middleOf(invitation->bubble().noButton())));
    ASSERT_TRUE(waitUntil([&] { return asking(u"request 7"_s); }, patience)) << "the request did not come";
    // Exactly one answer, an explicit false; an empty optional would fail here.
    EXPECT_EQ(inviteAnswers, std::vector<std::optional<bool>>{false});
    ASSERT_TRUE(click(middleOf(snowman.current()->bubble().yesButton())));
    EXPECT_TRUE(waitUntil([&] { return requestAnswers == std::vector<bool>{true}; }, patience));
}

} // namespace
} // namespace nivola::test
