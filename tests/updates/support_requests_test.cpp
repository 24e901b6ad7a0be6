/*
 * Checks the message a user sends to support, from the text they typed to the request the server
 * receives. The text is trimmed and gets a line about the system where the length limit allows it;
 * the request then carries that text with the address, screenshots, language and machine ID. The
 * request tests talk to a local HTTPS server, while a manual clock drives the timeouts so that no
 * test waits for real. Success needs a reply that says the message was taken; other replies and
 * silence end in the same ServerError.
 */
#include "updates/layer.h"
#include "updates/support_requests.h"

#include "core/language_choice.h"
#include "core/launch_info.h"
#include "core/machine_identity.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/test_certificate.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace nivola::updates {
namespace {

using namespace Qt::StringLiterals;

TEST(SupportMessageText, TheSystemLineFollowsOnlyWhereTheWholeStaysWithinTheLimit)
{
    // 60 characters, which with the 6 of the separator "\n\n---\n" make 66 to add to the text.
    const QString line(60, u'L');
    const QString accent = u"e\u0301"_s; // one character of two code units
    struct Case {
        QString text;
        QString sent;
    };
    // White space around the text goes first. The line is added whole or not at all: 4934 + 66 is
    // 5000 and fits, 4935 + 66 is 5001 and leaves the text alone.
    const Case cases[] = {
        {u" \n word\t\n"_s, u"word\n\n---\n"_s + line},
        {QString(4990, u'a'), QString(4990, u'a')}, // 4990 + 6 + 60 is over 5000: no line, nothing cut
        {QString(4900, u'a'), QString(4900, u'a') + u"\n\n---\n"_s + line}, // 4966 in all
        {QString(4934, u'a'), QString(4934, u'a') + u"\n\n---\n"_s + line}, // exactly 5000
        {QString(4935, u'a'), QString(4935, u'a')},
        // Characters as the user sees them: 4934 accented letters are 9868 code units.
        {accent.repeated(4934), accent.repeated(4934) + u"\n\n---\n"_s + line},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageWithSystemLine(c.text, line), c.sent) << c.text.size();
}

TEST(SupportMessageText, TheSystemLineNamesTheSystemTheProgramAndTheComputer)
{
    const QString line = systemLine();
    // Expected values come from the running system, so the test holds on any Linux machine.
    EXPECT_TRUE(line.startsWith(QSysInfo::prettyProductName() + u" (Linux "_s + QSysInfo::kernelVersion() + u"), "_s))
        << line.toStdString();
    EXPECT_TRUE(line.contains(u", Nivola "_s + appVersion() + u", "_s)) << line.toStdString();
    EXPECT_TRUE(line.endsWith(u", ID "_s + machineID())) << line.toStdString();
}

// Made on first use and shared by all tests here. Server and runner have to get the same one, or
// the runner would not trust the server.
const test::TestCertificate& certificate()
{
    static const test::TestCertificate made = test::TestCertificate::make();
    return made;
}

// The message call against a web API at 127.0.0.1 over HTTPS.
class SupportRequestTest : public ::testing::Test {
protected:
    // Declaration order matters: each member below takes references or addresses from those above,
    // and destruction runs the other way round.
    test::ManualClock clock;
    test::EventsFixture fixture{clock};
    test::HttpServer server{test::HttpServer::Options{QHostAddress::LocalHost, certificate().serverConfiguration()}};
    network::RequestRunner runner{network::RequestRunner::Hosts{server.base(), std::nullopt}, clock, fixture.events,
        certificate().trustingConfiguration()};
    network::ServerAPI api{runner, fixture.events};
};

TEST_F(SupportRequestTest, AMessageGoesWithItsKindAddressSystemLineAndScreenshotsInOrder)
{
    server.respond("/api/message", {200, R"({"ok":true})", {}});
    auto sent = sendMessage(api, {u"help"_s, u"a@b.c"_s, u"  It snows indoors.\n"_s, {"one", "two"}});
    test::finish(sent);

    ASSERT_EQ(server.requests().size(), 1U);
    const QByteArray body = server.requests().back().body;
    const QJsonObject json = QJsonDocument::fromJson(body).object();
    // Exactly kind, email, message, screenshots, mac and lang; an added field has to be added here
    // as well.
    EXPECT_EQ(json.keys().size(), 6);
    // Looks at the raw bytes, because QJsonObject sorts its keys and would hide the order they
    // were sent in.
    EXPECT_TRUE(body.startsWith(R"({"kind":"help","email":"a@b.c","message":)")) << body.toStdString();
    EXPECT_EQ(json[u"message"_s].toString(), u"It snows indoors.\n\n---\n"_s + systemLine());
    // The Base64 forms of "one" and "two", in the order they were given.
    EXPECT_EQ(json[u"screenshots"_s].toArray(), QJsonArray({u"b25l"_s, u"dHdv"_s}));
    EXPECT_EQ(json[u"mac"_s].toString(), machineID());
    EXPECT_EQ(json[u"lang"_s].toString(), rawValue(currentLanguage()));

    // A wish without screenshots still carries the empty list.
    auto wish = sendMessage(api, {u"wish"_s, u"a@b.c"_s, u"More snow"_s, {}});
    test::finish(wish);
    EXPECT_EQ(
        QJsonDocument::fromJson(server.requests().back().body).object()[u"screenshots"_s].toArray(), QJsonArray());
}

TEST_F(SupportRequestTest, AMessageTheServerDidNotTakeFails)
{
    struct Case {
        test::HttpServer::Response reply;
        const char* what = "";
    };
    // Status 200 is not enough: the body has to say ok, so a refusal and an empty body fail like
    // the 500.
    const Case cases[] = {
        {{200, R"({"ok":false})", {}}, "not taken"},
        {{200, "", {}}, "an empty reply"},
        {{500, R"({"error":"Busy"})", {}}, "a server error"},
    };
    for (const Case& c : cases) {
        server.respond("/api/message", c.reply);
        auto sent = sendMessage(api, {u"wish"_s, u"a@b.c"_s, u"More snow"_s, {}});
        EXPECT_THROW(test::finish(sent), network::ServerError) << c.what;
    }
}

TEST_F(SupportRequestTest, AMessageWaitsTwentySecondsForItsAnswerAndOneWithScreenshotsNinety)
{
    server.respond("/api/message", test::HttpServer::Response::silence());
    struct Case {
        std::vector<QByteArray> screenshots;
        double seconds = 0;
    };
    for (const Case& c : {Case{{}, 20}, Case{{"shot"}, 90}}) {
        // The server keeps its requests across both rounds, so each round waits for one more than
        // it found.
        const std::size_t asked = server.requests().size();
        auto sent = sendMessage(api, {u"help"_s, u"a@b.c"_s, u"Hello"_s, c.screenshots});
        // The clock may move only once the request has arrived; time advanced earlier would not
        // count towards its timeout.
        ASSERT_TRUE(server.waitForRequests(asked + 1));
        // Stops half a second short, at 19.5 or 89.5 seconds, and the next step reaches the limit
        // exactly. Together they pin the timeout from both sides.
        clock.advance(c.seconds - 0.5);
        QCoreApplication::processEvents();
        EXPECT_FALSE(sent.isReady()) << c.seconds;
        clock.advance(0.5);
        EXPECT_THROW(test::finish(sent), network::ServerError) << c.seconds;
    }
}

} // namespace
} // namespace nivola::updates
