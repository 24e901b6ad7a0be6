#include "core/language_choice.h"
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
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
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

// Points of the screen darker than the bubble's white in `area` (root pixels): its ink.
int inkPixels(const QImage& screenshot, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(screenshot.pixel(x, y)) < 160)
                ++ink;
        }
    }
    return ink;
}

// With four stars the consent box and its wrapped line show under the words: every line of it,
// inside the bubble, however many lines a language takes, and with the first name's field too.
TEST(ReviewSnowmanDesktop, TheConsentLineShowsWholeInEveryLanguage)
{
    test::EventsFixture fixture{Clock::system()};
    RequestRunner runner{
        RequestRunner::Hosts{QUrl(u"https://127.0.0.1:9"_s), std::nullopt}, Clock::system(), fixture.events};
    ServerAPI api{runner, fixture.events};
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const Language language : {Language::en, Language::de, Language::ja}) {
        SCOPED_TRACE(int(language));
        setCurrentLanguage(language);
        ReviewSnowmanPanel panel{
            ReviewModel::Services{api, fixture.defaults, fixture.events, Clock::system(), u"2.2.0"_s},
            {desktop->levels(), desktop->compositor(), Clock::system()}, desktop->frontmost(), u"days"_s, std::nullopt,
            screen};
        panel.start();
        ReviewBubble& bubble = panel.bubble();
        ASSERT_TRUE(test::waitUntil([&] { return panel.model().shown() && !bubble.pop().moving(); }, patience));
        panel.model().pick(4);
        ASSERT_TRUE(test::waitUntil(
            [&] { return bubble.consentBox().isVisible() && !bubble.resizing() && !bubble.pop().moving(); }, patience));

        // The lines the text takes at the width its label has, the last of them where it should stand.
        const QLabel& line = *bubble.consentBox().findChild<QLabel*>();
        const QFontMetrics metrics(line.font());
        const QRect needed = metrics.boundingRect(
            QRect(0, 0, line.contentsRect().width(), 10000), Qt::TextWordWrap | Qt::AlignLeft, line.text());
        const qreal ratio = panel.devicePixelRatio();
        const QPoint top = line.mapToGlobal(line.contentsRect().topLeft());
        const QRect lastLine(QPoint(top.x(), top.y() + needed.height() - metrics.height()) * ratio,
            QSize(needed.width(), metrics.height()) * ratio);
        const QRect body(bubble.mapToGlobal(bubble.body().topLeft()) * ratio, bubble.body().size() * ratio);
        EXPECT_TRUE(body.contains(lastLine)) << "the consent's last line out of the bubble";
        EXPECT_TRUE(test::waitUntil([&] { return inkPixels(test::grabScreen(), lastLine) > 10; }, patience))
            << "the consent's last line is cut off: " << inkPixels(test::grabScreen(), lastLine) << " points of ink";

        // Ticked, the first name's field comes too; the panel grows where the form needs it, and
        // the question at its top keeps all its lines.
        panel.model().toggleConsent();
        ASSERT_TRUE(
            test::waitUntil([&] { return bubble.firstNameField().isVisible() && !bubble.resizing(); }, patience));
        EXPECT_TRUE(panel.rect().contains(bubble.body()));
        const QLabel& question = bubble.question();
        EXPECT_GE(question.height(), question.heightForWidth(question.width())) << "the question is squeezed";
    }
    setCurrentLanguage(Language::en);
}

} // namespace
} // namespace nivola::review
