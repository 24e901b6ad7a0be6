#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "review/layer.h"
#include "review/review_bubble.h"
#include "review/review_snowman_panel.h"
#include "snowman/snowman_walker.h"
#include "support/canvas_probe.h"
#include "support/http_server.h"
#include "support/qt_printers.h"
#include "support/test_certificate.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::review {
namespace {

using namespace Qt::StringLiterals;

constexpr int patience = 15000; // ms on a busy machine

const test::TestCertificate& certificate()
{
    static const test::TestCertificate made = test::TestCertificate::make();
    return made;
}

// The middle of `widget` on the screen, in root pixels.
QPoint middleOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center()) * widget.devicePixelRatio();
}

TEST(ReviewSnowmanDesktop, WalksInTakesTypingAfterAClickPostsTheReviewAndWalksOut)
{
    test::HttpServer server{test::HttpServer::Options{QHostAddress::LocalHost, certificate().serverConfiguration()}};
    server.respond("/api/review", {200, R"({"ok":true})", {}});
    test::EventsFixture fixture{Clock::system()};
    RequestRunner runner{RequestRunner::Hosts{server.base(), std::nullopt}, Clock::system(), fixture.events,
        certificate().trustingConfiguration()};
    ServerAPI api{runner, fixture.events};
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals);
    ASSERT_TRUE(test::activate(terminals->one));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ReviewSnowmanPanel panel{ReviewModel::Services{api, fixture.defaults, fixture.events, Clock::system(), u"2.2.0"_s},
        {desktop->levels(), desktop->compositor(), Clock::system()}, desktop->frontmost(), u"days"_s, std::nullopt,
        screen};
    panel.start();

    // The snowman stands at the bottom right of the screen, the bubble beside it.
    const qreal ratio = panel.devicePixelRatio();
    const QRect standing(QPoint(screen.right() - 70, screen.bottom() - 120) * ratio, QSize(70, 120) * ratio);
    EXPECT_TRUE(test::waitUntil([&] { return test::redPixels(test::grabScreen(), standing) > 50; }, patience));
    ASSERT_TRUE(test::waitUntil([&] { return panel.model().shown(); }, patience));
    EXPECT_EQ(test::activeWindow(), terminals->one) << "showing takes nothing from the xterm";

    ReviewBubble& bubble = panel.bubble();
    ASSERT_TRUE(test::click(middleOf(bubble.star(4))));
    ASSERT_TRUE(test::waitUntil([&] { return panel.model().stars() == 4; }, patience));
    // The body springs to its new height first: its fields move until it rests.
    ASSERT_TRUE(test::waitUntil([&] { return bubble.textField().isVisible() && !bubble.resizing(); }, patience));
    ASSERT_TRUE(test::click(middleOf(bubble.textField())));
    ASSERT_TRUE(test::waitUntil([&] { return bubble.textField().hasFocus() && panel.isActiveWindow(); }, patience));
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"Lovely snow"_s}), 0);
    ASSERT_TRUE(test::waitUntil([&] { return panel.model().text() == u"Lovely snow"_s; }, patience))
        << panel.model().text().toStdString();

    ASSERT_TRUE(test::click(middleOf(bubble.sendButton())));
    ASSERT_TRUE(server.waitForRequests(1, patience));
    EXPECT_TRUE(server.requests().front().body.startsWith(
        R"({"stars":4,"text":"Lovely snow","consent":false,"version":"2.2.0",)"));

    QSignalSpy closed{&panel, &ReviewSnowmanPanel::closed};
    ASSERT_TRUE(test::waitUntil([&] { return closed.count() == 1; }, patience)) << "thanks, then it walks out";
    EXPECT_EQ(panel.walker().goal(), SnowmanWalker::gone);
    EXPECT_EQ(fixture.defaults.boolean("reviewDone"), true);
    // The keyboard went to the panel for the typing; going, the snowman hands it back.
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == terminals->one; }, patience))
        << "the xterm did not get the keyboard back";
    EXPECT_TRUE(test::activate(terminals->one));
}

} // namespace
} // namespace nivola::review
