#include "app/layer.h"
#include "delegate_fixtures.h"

#include "app/desk_christmas_news.h"
#include "friends/friend_request_snowman.h"
#include "friends/friends.h"
#include "friends/question_bubble.h"
#include "friends/question_snowman_panel.h"
#include "network/network_fixtures.h"
#include "platform/clock.h"
#include "support/http_server.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

constexpr int requestPatience = 20000; // ms on a busy machine

// The middle of `widget` on the screen, in root pixels.
QPoint middleOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center()) * widget.devicePixelRatio();
}

// The program's delegate signed in to a friends server on 127.0.0.1 that lists one request: the
// question snowman walks onto the session's desktop, and a click on its "Yes" answers the request
// on the server.
class FriendRequestDesktop : public test::DelegateTest {
protected:
    void SetUp() override
    {
        DelegateTest::SetUp();
        stored().setBoolean("seenWelcome", true);
        stored().setBoolean(seenNewsKey(), true); // no news snowman in the corner
        launch();
    }
};

TEST_F(FriendRequestDesktop, AClickOnYesAnswersTheRequestOnTheServer)
{
    test::HttpServer server;
    server.setHandler([&server](const test::HttpServer::Request& request) -> test::HttpServer::Response {
        if (request.path() == "/api/friends/answer")
            return {200, R"({"ok":true})"};
        if (request.path() != "/api/friends")
            return {404};
        // The request is open until the server hears its answer.
        const bool answered = std::ranges::any_of(
            server.requests(), [](const auto& each) { return each.path() == "/api/friends/answer"; });
        return {200,
            answered ? R"({"friends":[],"requests":[],"invitesLeft":5,"deliveries":[]})"
                     : R"({"friends":[],"requests":[{"id":7,"from":"Ana"}],"invitesLeft":5,"deliveries":[]})"};
    });
    m_apiBase = server.base();
    const test::SignedIn signedIn;
    ASSERT_TRUE(signedIn.written());
    auto delegate = std::make_unique<AppDelegate>(services({}, Clock::system()), deskParts());
    delegate->applicationDidFinishLaunching();

    const auto asking = [&]() -> friends::QuestionSnowmanPanel* {
        friends::QuestionSnowmanPanel* panel = delegate->questionSnowman().current();
        return panel && panel->model().shown() && !panel->bubble().pop().moving() ? panel : nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return asking() != nullptr; }, requestPatience)) << "no snowman asks";
    EXPECT_EQ(asking()->key(), u"request 7"_s);
    ASSERT_TRUE(test::click(middleOf(asking()->bubble().yesButton())));

    const auto answered = [&] {
        return std::ranges::find_if(
            server.requests(), [](const auto& each) { return each.path() == "/api/friends/answer"; });
    };
    ASSERT_TRUE(test::waitUntil([&] { return answered() != server.requests().end(); }, requestPatience))
        << "the answer did not reach the server";
    const ParsedJson body = ParsedJson::parse(answered()->body.toStdString());
    EXPECT_EQ(body["id"], 7);
    EXPECT_EQ(body["accept"], true);
    EXPECT_EQ(body["token"], "tok");
    EXPECT_TRUE(test::waitUntil(
        [&] { return delegate->friends().requests().empty() && !delegate->friends().syncing(); }, requestPatience));
    EXPECT_TRUE(test::waitUntil([&] { return delegate->questionSnowman().current() == nullptr; }, requestPatience))
        << "the snowman walks off";
    delegate->applicationWillTerminate();
    delegate.reset();
}

} // namespace
} // namespace nivola::app
