/*
 * Drives the friends windows on a live X11 desktop: xdotool moves the pointer and types, the X
 * server tells which window is active or under the pointer, and screen grabs give the pixels. Each
 * test opens its own Desktop on the system clock, builds the widgets it needs and polls with
 * waitUntil, since windows, animations and replies come in their own time. Positions handed to the
 * tools are root pixels, so Qt's logical coordinates are first multiplied by the device pixel
 * ratio.
 */
#include "desktop_fixtures.h"
#include "friends/layer.h"
#include "support/layer.h"

#include "core/attention_queue.h"
#include "friends/friend_request_snowman.h"
#include "friends/friends.h"
#include "friends/friends_tab.h"
#include "friends/outbox.h"
#include "friends/question_bubble.h"
#include "friends/question_snowman_panel.h"
#include "friends/send_bubble.h"
#include "friends/send_bubble_view.h"
#include "kit/toast.h"
#include "network/account.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "platform/desktop.h"
#include "support/http_server.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;

// Takes root pixels and is true when xdotool exits with 0. That does not mean the windows have
// noticed the pointer, so callers poll for the window under it.
bool movePointer(QPoint point)
{
    return test::runTool(u"xdotool"_s, {u"mousemove"_s, QString::number(point.x()), QString::number(point.y())}) == 0;
}

// An xterm is made active first, so there is a known window that could lose the focus; the active
// window is compared with it after the snowman shows and again after the click.
TEST(FriendsDesktop, TheQuestionSnowmanTakesClicksOnlyOnItsBubbleAndLeavesTheKeyboardAlone)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals);
    ASSERT_TRUE(test::activate(terminals->one));
    test::EventsFixture fixture{Clock::system()};
    AttentionQueue attention{Clock::system()};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    FriendRequestSnowman snowman{{
        .figures = {desktop->levels(), desktop->compositor(), Clock::system()},
        .attention = attention,
        .events = fixture.events,
        .stillAsked = {},
        .screen = [screen] { return std::optional(screen); },
    }};
    std::vector<bool> answers;
    snowman.showRequest(5, u"Ana"_s, [&](bool accept) { answers.push_back(accept); });
    QuestionSnowmanPanel* panel = snowman.current();
    ASSERT_NE(panel, nullptr);
    // Both conditions are needed: while the bubble still moves, positions read from it would be
    // out of date when the pointer gets there.
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().shown() && !panel->bubble().pop().moving(); }, patience));
    const auto window = xcb_window_t(panel->windowHandle()->winId());
    const qreal ratio = panel->devicePixelRatio();
    // The panel belongs in the bottom right corner. QRect::right() is left + width - 1, hence the
    // + 1: on a screen 1920 wide from 0, a panel 300 wide starts at 1919 + 1 - 300 = 1620, which
    // at a ratio of 2 is root pixel 3240.
    const QRect onRoot(QPoint(screen.right() + 1 - panel->width(), screen.bottom() + 1 - panel->height()) * ratio,
        panel->size() * ratio);
    EXPECT_EQ(test::rootGeometry(window), onRoot);
    EXPECT_EQ(test::activeWindow(), terminals->one) << "showing takes nothing from the xterm";

    // The empty corner above the bubble passes the pointer on; the bubble takes it.
    ASSERT_TRUE(movePointer(onRoot.topLeft() + QPoint(4, 4)));
    EXPECT_TRUE(test::waitUntil([&] { return test::topWindowUnderPointer() != window; }, patience));
    ASSERT_TRUE(movePointer(middleOf(panel->bubble().line())));
    EXPECT_TRUE(test::waitUntil([&] { return test::topWindowUnderPointer() == window; }, patience));

    ASSERT_TRUE(test::click(middleOf(panel->bubble().yesButton())));
    ASSERT_TRUE(test::waitUntil([&] { return !answers.empty(); }, patience));
    // Compares the whole list, so a callback called twice by now fails just as a wrong answer
    // does.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(test::activeWindow(), terminals->one) << "the first click answers without taking the focus";
    EXPECT_TRUE(test::waitUntil([&] { return snowman.current() == nullptr; }, patience));
}

// xdotool types into whichever window has the keyboard, not into a given widget. So the field is
// clicked and must report the focus first; otherwise this returns false and types nothing. At 40
// ms a key, the seven keys of "123 456" take about 0.3 s.
bool typeInto(QWidget& field, const QString& text)
{
    if (!test::click(middleOf(field)) || !test::waitUntil([&] { return field.hasFocus(); }, patience))
        return false;
    return test::runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"40"_s, text}) == 0;
}

TEST(FriendsDesktop, SigningInFromTheTabBringsAFriendRequestsSnowmanAndTheTabAnswersIt)
{
    test::HttpServer server;
    server.respond("/api/account/code", {200, R"({"ok":true})"});
    server.respond("/api/account/confirm", {200, R"({"token":"desk-token"})"});
    server.respond("/api/friends/name", {200, R"({"name":"Zoe"})"});
    server.respond("/api/friends/answer", {200, R"({"ok":true})"});
    // The overview is worked out for each request because it changes halfway: request 7 is listed
    // until an answer has been received, then no longer. The path is compared whole, so
    // /api/friends/name does not match.
    server.setHandler([&server](const test::HttpServer::Request& request) -> test::HttpServer::Response {
        if (request.path() != "/api/friends")
            return {404};
        // The request is open until the server hears its answer.
        const bool answered = std::ranges::any_of(
            server.requests(), [](const auto& each) { return each.path() == "/api/friends/answer"; });
        return {200,
            answered ? R"({"name":"Zoe","friends":[],"requests":[],"invitesLeft":5,"deliveries":[]})"
                     : R"({"name":"Zoe","friends":[],"requests":[{"id":7,"from":"Ana"}],"invitesLeft":5,
                                   "deliveries":[]})"};
    });
    test::EventsFixture fixture{Clock::system()};
    RequestRunner runner{RequestRunner::Hosts{server.base(), std::nullopt}, Clock::system(), fixture.events};
    ServerAPI api{runner, fixture.events};
    // Starts empty, so the account finds no file and the tab opens with its sign-in card.
    QTemporaryDir folder;
    Account account{folder.filePath(u"account.json"_s), api};
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    Friends friends{{api, account, fixture.defaults, Clock::system(), desktop->screen(), fixture.events}};
    AttentionQueue attention{Clock::system()};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    FriendRequestSnowman snowman{{
        .figures = {desktop->levels(), desktop->compositor(), Clock::system()},
        .attention = attention,
        .events = fixture.events,
        .stillAsked = {},
        .screen = [screen] { return std::optional(screen); },
    }};
    // As the delegate does: the first request listed goes to the snowman.
    QObject::connect(&friends, &Friends::requestsListed, &friends, [&] {
        if (!friends.requests().empty())
            snowman.showRequest(friends.requests().front().id, friends.requests().front().from, [](bool) {});
    });
    Toast toast{Clock::system()};
    Outbox outbox;
    FriendsTab tab{{friends, outbox, account, toast, fixture.events, {}, {}}};
    tab.resize(1130, 640);
    tab.move(screen.topLeft() + QPoint(40, 40));
    tab.show();
    ASSERT_TRUE(test::waitUntil([&] { return tab.isActiveWindow() || tab.windowHandle()->isExposed(); }, patience));
    ASSERT_TRUE(test::waitUntil([&] { return tab.signInCard().isVisible(); }, patience));

    ASSERT_TRUE(typeInto(tab.ownNameField(), u"Zoe"_s));
    ASSERT_TRUE(typeInto(tab.ownEmailField(), u"zoe@example.org"_s));
    ASSERT_TRUE(test::waitUntil([&] { return tab.ownSendButton().isEnabled(); }, patience));
    ASSERT_TRUE(test::click(middleOf(tab.ownSendButton())));
    // The code step can show while the request for the code is still running, so the busy flag has
    // to clear too before typing.
    ASSERT_TRUE(test::waitUntil([&] { return tab.codeStep()->isVisible() && !tab.ownBusy(); }, patience));
    ASSERT_TRUE(typeInto(tab.ownCodeField(), u"123 456"_s));
    ASSERT_TRUE(test::waitUntil([&] { return account.available(); }, patience)) << "the sixth digit confirms";
    EXPECT_TRUE(test::waitUntil([&] { return !tab.signInCard().isVisible(); }, patience));

    // The sync after the sign-in lists the request: the snowman walks in and asks.
    ASSERT_TRUE(test::waitUntil([&] { return snowman.current() && snowman.current()->model().shown(); }, patience));
    EXPECT_EQ(snowman.current()->key(), u"request 7"_s);
    ASSERT_TRUE(test::waitUntil([&] { return tab.requestCards().size() == 1; }, patience));

    // Accepted in the tab, the answer reaches the server and the card goes.
    QWidget* card = tab.requestCards().front();
    // Takes the first button found in the card; value(0) gives null when there is none. The accept
    // field checked below confirms it was the right one.
    auto* accept = card->findChildren<QAbstractButton*>().value(0);
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(test::click(middleOf(*accept)));
    // The last request being /api/friends shows that a sync followed the answer; the empty list
    // shows the tab has dropped the card.
    ASSERT_TRUE(test::waitUntil(
        [&] { return server.requests().back().path() == "/api/friends" && tab.requestCards().empty(); }, patience));
    const auto answer = std::ranges::find_if(
        server.requests(), [](const auto& each) { return each.path() == "/api/friends/answer"; });
    ASSERT_NE(answer, server.requests().end());
    const ParsedJson body = ParsedJson::parse(answer->body.toStdString());
    EXPECT_EQ(body["id"], 7);
    EXPECT_EQ(body["accept"], true);
    EXPECT_EQ(body["token"], "desk-token");
    // No sync is left waiting when the test ends.
    tab.hide();
    EXPECT_TRUE(test::waitUntil([&] { return !friends.syncing(); }, patience));
}

// Without a compositor the send bubble shows its rounded card and nothing around it: outside the
// card's rounded corners the desktop shows as it did before, not the black of an unblended window.
TEST(FriendsDesktop, WithoutACompositorTheSendBubblesCornersShowTheDesktop)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const test::CompositorStopped stopped;
    ASSERT_TRUE(stopped.stopped());
    // The desktop learns of the stopped compositor a little later, and the bubble must not be
    // built before it has.
    ASSERT_TRUE(test::waitUntil([&] { return !desktop->compositor().active(); }, patience));
    test::EventsFixture fixture{Clock::system()};
    const CoordinateSpace space = CoordinateSpace::current();
    const QRectF screen = space.toGlobal(QRectF(QGuiApplication::primaryScreen()->geometry()));
    const QPointF anchor(screen.center().x(), screen.top() + 60);
    // Has to be grabbed before the bubble exists: the card's middle must differ from this picture,
    // and the corners must match it.
    const QImage before = test::grabScreen();
    SendBubble bubble(std::make_unique<SendBubbleModel>(SendBubbleModel::Services{fixture.defaults, fixture.events},
                          std::vector{Friend{u"f1"_s, u"Ana"_s, true, std::nullopt}}, std::nullopt, false),
        anchor, screen, {{desktop->levels(), desktop->compositor(), Clock::system()}, desktop->frontmost(), space});
    SendBubbleView& view = bubble.view();
    ASSERT_TRUE(test::waitUntil(
        [&] { return bubble.windowHandle()->isExposed() && bubble.model().shown() && !view.pop().moving(); },
        patience));

    const qreal ratio = bubble.devicePixelRatio();
    const QRect card = view.card();
    const auto root = [&](QPoint inView) { return view.mapToGlobal(inView) * ratio; };
    // Adds up the differences of the three channels and allows less than 12. Grey 10 against grey
    // 13 gives 9 and counts as the same; grey 10 against grey 14 gives 12 and does not.
    const auto same = [](const QColor& one, const QColor& other) {
        return std::abs(one.red() - other.red()) + std::abs(one.green() - other.green())
            + std::abs(one.blue() - other.blue())
            < 12;
    };
    // Without this check the corners would also pass if nothing had been drawn. It needs a desktop
    // behind the card whose colour is at least 12 away from the card's.
    const QPoint middle = root(card.center());
    EXPECT_TRUE(test::waitUntil(
        [&] { return !same(test::grabScreen().pixelColor(middle), before.pixelColor(middle)); }, patience))
        << "the card shows";
    // One pixel in from a corner is inside the card's rectangle but outside its rounded edge. For
    // a card starting at (10, 10) the top left probe is (11, 11).
    for (const QPoint corner :
        {card.topLeft() + QPoint(1, 1), card.topRight() + QPoint(-1, 1), card.bottomLeft() + QPoint(1, -1)}) {
        const QPoint at = root(corner);
        EXPECT_TRUE(same(test::grabScreen().pixelColor(at), before.pixelColor(at)))
            << "at " << corner.x() << "," << corner.y() << ": " << qPrintable(test::grabScreen().pixelColor(at).name())
            << " where the desktop showed " << qPrintable(before.pixelColor(at).name());
    }
}

} // namespace
} // namespace nivola::friends
