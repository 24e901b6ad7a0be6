/*
 * Runs ServerAPI against a local HTTPS server and checks three things: what went over the wire,
 * what the caller got back or had thrown, and what was recorded in the usage events. A test
 * usually sets a canned reply on the server, starts a call, runs the returned task with finish()
 * and then looks at the request and the report. The fixture shares one manual clock and one event
 * store between the runner and the API, so time-outs run without waiting and reports can be read
 * back. Small record types with their JSON field lists stand for request and reply bodies.
 */
#include "network/layer.h"
#include "network/server_api.h"
#include "support/layer.h"

#include "core/language_choice.h"
#include "core/machine_identity.h"
#include "core/saved_mirrors.h"
#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/test_certificate.h"
#include "texts/strings.h"

#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace nivola::test {

struct Cargo {
    // Left empty, an optional is omitted from the JSON, as the first test shows with the card.
    std::optional<QString> note;
};
struct SendBody {
    QString to;
    Cargo cargo;
    std::optional<QString> card;
};
struct Empty { };
struct Sent {
    bool ok = false;
};
struct Points {
    qint64 points = 0;
};

} // namespace nivola::test

namespace nivola::core {

// The field lists sit in nivola::core because a specialization has to be declared in a namespace
// that encloses its template, and they come before the tests so that the calls below can find
// them.
template <>
struct JsonRecord<test::Cargo> {
    static constexpr auto fields = std::tuple{jsonField("note", &test::Cargo::note)};
};

template <>
struct JsonRecord<test::SendBody> {
    // Fields are written in this order, and the first test compares the body as text, so moving an
    // entry changes the expected bytes.
    static constexpr auto fields = std::tuple{jsonField("to", &test::SendBody::to),
        jsonField("cargo", &test::SendBody::cargo), jsonField("card", &test::SendBody::card)};
};

template <>
struct JsonRecord<test::Empty> {
    // An empty tuple still makes a JSON object, which leaves room for the machine and the language
    // to be added.
    static constexpr auto fields = std::tuple{};
};

template <>
struct JsonRecord<test::Sent> {
    static constexpr auto fields = std::tuple{jsonField("ok", &test::Sent::ok)};
};

template <>
struct JsonRecord<test::Points> {
    static constexpr auto fields = std::tuple{jsonField("points", &test::Points::points)};
};

} // namespace nivola::core

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// Made on the first use and kept for the whole run. The server's configuration and the client's
// must come from the same certificate, or the client would not trust the server.
const TestCertificate& certificate()
{
    static const TestCertificate made = TestCertificate::make();
    return made;
}

// The end of an expected body, closing brace included but without an opening one or a leading
// comma, so a test puts "{" or its own fields and a comma in front. With the machine "m" and
// German it gives "mac":"m","lang":"de"}. The values go in unescaped and must need no JSON
// escaping.
QByteArray envelopeTail()
{
    return R"("mac":")" + machineID().toUtf8() + R"(","lang":")" + rawValue(currentLanguage()).toUtf8() + R"("})";
}

const Strings::Errors& texts()
{
    return strings(currentLanguage()).errors;
}

// The web API on 127.0.0.1 over HTTPS, without a backup.
class ServerAPITest : public ::testing::Test {
protected:
    ServerAPITest()
        : m_fixture(m_clock)
    {
        use(m_server.base());
    }

    // Builds the runner and the API on it anew, so a test can change the base address after the
    // fixture was set up. An empty address stands for a build without a server. The client trusts
    // the test certificate here, without which the HTTPS calls would fail.
    void use(const QUrl& base)
    {
        m_runner = std::make_unique<RequestRunner>(
            RequestRunner::Hosts{base, std::nullopt}, m_clock, events(), certificate().trustingConfiguration());
        m_api = std::make_unique<ServerAPI>(*m_runner, events());
    }

    // Takes a free port from the system and gives it up again when the local listener is destroyed
    // at the end of the function. Nothing listens there afterwards, so a connection is refused at
    // once instead of timing out.
    void useUnreachableServer()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        use(QUrl(u"https://127.0.0.1:%1"_s.arg(closed.serverPort())));
    }

    const HttpServer::Request& onlyRequest() const
    {
        EXPECT_EQ(m_server.requests().size(), 1u);
        return m_server.requests().front();
    }

    // The one report made, as the usage events got it.
    QVariantMap onlyReport() const
    {
        const auto kept = m_fixture.events.events();
        EXPECT_EQ(kept.size(), 1u);
        // The expectation above does not stop the test, so an empty map keeps the code from
        // indexing into nothing, and the checks of the caller then fail on missing values.
        if (kept.empty())
            return {};
        EXPECT_EQ(kept[0].name, u"error"_s);
        return kept[0].properties;
    }

    KeptEvents& events() { return m_fixture.events; }

    // Order matters: the events fixture is built on the clock, and the API is built on the runner,
    // so the API is declared last and destroyed first.
    ManualClock m_clock;
    EventsFixture m_fixture;
    HttpServer m_server{HttpServer::Options{QHostAddress::LocalHost, certificate().serverConfiguration()}};
    std::unique_ptr<RequestRunner> m_runner;
    std::unique_ptr<ServerAPI> m_api;
};

TEST_F(ServerAPITest, PostsTheBodysFieldsThenTheMachineAndTheLanguage)
{
    m_server.respond("/api/friends/send", {200, R"({"ok":true})", {}});

    auto task = m_api->send<Sent>(u"api/friends/send"_s, SendBody{u"f1"_s, {u"hi"_s}, std::nullopt});
    EXPECT_TRUE(finish(task).ok);

    const HttpServer::Request& request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/friends/send");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(request.body, R"({"to":"f1","cargo":{"note":"hi"},)" + envelopeTail()) << "no card, never a null";
    EXPECT_TRUE(events().events().empty());
}

TEST_F(ServerAPITest, ABodyWithoutFieldsSendsTheMachineAndTheLanguageAlone)
{
    m_server.respond("/api/play/queue", {200, R"({"ok":true})", {}});

    auto task = m_api->send<Sent>(u"api/play/queue"_s, Empty{});
    finish(task);

    EXPECT_EQ(onlyRequest().body, "{" + envelopeTail());
}

TEST_F(ServerAPITest, ADictionaryBodyIsSentAsItsMembers)
{
    m_server.respond("/api/play/unblock", {200, "{}", {}});

    auto task = m_api->sendRaw(u"api/play/unblock"_s, std::map<std::string, qint64>{{"player", 42}});
    finish(task);

    EXPECT_EQ(onlyRequest().body, R"({"player":42,)" + envelopeTail());
}

TEST_F(ServerAPITest, ExactlyOneSlashJoinsTheBaseAndThePath)
{
    // This base already ends in a slash, and a plain joining with another one would ask for
    // "//api/friends".
    use(m_server.url(u"/"_s));
    m_server.respond("/api/friends", {200, R"({"ok":true})", {}});

    auto task = m_api->send<Sent>(u"api/friends"_s, Empty{});
    finish(task);

    EXPECT_EQ(onlyRequest().target, "/api/friends");
}

TEST_F(ServerAPITest, TheLanguageIsTheOneInUseWhenTheCallIsMade)
{
    const test::SavedMirrors saved;
    // Set after the fixture built the API, so a language read once at construction would fail
    // here.
    setCurrentLanguage(Language::de);
    m_server.respond("/api/review", {200, R"({"ok":true})", {}});

    auto task = m_api->send<Sent>(u"api/review"_s, Empty{});
    finish(task);

    EXPECT_TRUE(onlyRequest().body.endsWith(R"("lang":"de"})"));
}

TEST_F(ServerAPITest, OnlyStatusesFrom200To299AreSuccesses)
{
    // Both edges of the range are tried: 299 still decodes the reply, 300 is already rejected
    // although its body would decode.
    const std::map<int, bool> statuses{
        {200, true}, {299, true}, {300, false}, {304, false}, {404, false}, {500, false}};
    for (const auto& [status, success] : statuses) {
        // HTTP allows no body in a 304 reply, so this one is sent empty.
        m_server.respond("/api/friends", {status, status == 304 ? QByteArray() : R"({"ok":true})", {}});
        auto task = m_api->send<Sent>(u"api/friends"_s, Empty{});
        if (success)
            EXPECT_TRUE(finish(task).ok) << status;
        else
            EXPECT_THROW(finish(task), ServerAPI::Rejected) << status;
    }
}

TEST_F(ServerAPITest, AnErrorReplyThrowsTheServersTextAndReportsIt)
{
    m_server.respond("/api/friends/remove", {404, R"({"error":"No such friend."})", {}});

    auto task = m_api->send<Sent>(u"api/friends/remove"_s, std::map<std::string, QString>{{"id", u"f1"_s}});
    // Caught by hand because the text inside the exception is checked too; the failure after
    // finish() catches a call that wrongly succeeds.
    try {
        finish(task);
        ADD_FAILURE() << "no error";
    } catch (const ServerAPI::Rejected& rejected) {
        EXPECT_EQ(rejected.message(), u"No such friend."_s);
        EXPECT_EQ(rejected.localizedDescription(), u"No such friend."_s);
    }
    // Comparing the whole map also proves that the report holds nothing else. The path is the one
    // given to the call, without a leading slash.
    EXPECT_EQ(onlyReport(),
        (QVariantMap{{u"where"_s, u"server call"_s}, {u"path"_s, u"api/friends/remove"_s}, {u"status"_s, 404},
            {u"message"_s, u"No such friend."_s}}));
}

TEST_F(ServerAPITest, AnErrorReplyWithoutAnExplanationThrowsTheGenericText)
{
    m_server.respond("/api/friends", {500, QByteArray(), {}});

    auto task = m_api->send<Sent>(u"api/friends"_s, Empty{});
    try {
        finish(task);
        ADD_FAILURE() << "no error";
    } catch (const ServerAPI::Rejected& rejected) {
        EXPECT_EQ(rejected.message(), texts().generic);
    }
    // The caller sees the generic text while the report says why there was none from the server.
    EXPECT_EQ(onlyReport().value(u"message"_s), u"no body"_s);
    EXPECT_EQ(onlyReport().value(u"status"_s), 500);
}

TEST_F(ServerAPITest, AReplyOfTheWrongShapeThrowsTheDecodingErrorAndReportsIt)
{
    // Valid JSON with a success status but without "points", so only the decoding can fail.
    m_server.respond("/api/play/result", {200, R"({"score":3})", {}});

    auto task = m_api->send<Points>(u"api/play/result"_s, Empty{});
    EXPECT_THROW(finish(task), ServerAPI::DecodingError);

    const QVariantMap report = onlyReport();
    EXPECT_EQ(report.value(u"where"_s), u"server reply"_s);
    EXPECT_EQ(report.value(u"path"_s), u"api/play/result"_s);
    EXPECT_EQ(report.value(u"status"_s), 200);
    EXPECT_EQ(report.value(u"domain"_s), u"JSON"_s);
    // The message has to name the missing field, which makes the report useful.
    EXPECT_TRUE(report.value(u"message"_s).toString().contains(u"points"_s));
}

TEST_F(ServerAPITest, NullIsNoValueForAnOptionalReplyAndAnErrorOtherwise)
{
    // One reply read as two types: the wanted type alone decides whether null is an answer or an
    // error.
    m_server.respond("/api/play/door", {200, "null", {}});

    auto optional = m_api->send<std::optional<Points>>(u"api/play/door"_s, Empty{});
    EXPECT_EQ(finish(optional).has_value(), false);
    auto required = m_api->send<Points>(u"api/play/door"_s, Empty{});
    EXPECT_THROW(finish(required), ServerAPI::DecodingError);
}

TEST_F(ServerAPITest, AnUnreachableServerIsReportedAndThrownAsAFailureWithTheOfflineText)
{
    useUnreachableServer();

    auto task = m_api->send<Sent>(u"api/friends"_s, Empty{});
    try {
        finish(task);
        ADD_FAILURE() << "no error";
    } catch (const ServerAPI::Failure& failure) {
        EXPECT_EQ(failure.errorDescription(), texts().offline);
        EXPECT_EQ(failure.localizedDescription(), texts().offline);
    }
    const QVariantMap report = onlyReport();
    EXPECT_EQ(report.value(u"where"_s), u"server call"_s);
    EXPECT_EQ(report.value(u"path"_s), u"api/friends"_s);
    EXPECT_EQ(report.value(u"domain"_s), u"URLError"_s);
    EXPECT_EQ(report.value(u"code"_s), int(UrlError::cannotConnectToHost));
    // No reply came, so there is no status to report.
    EXPECT_FALSE(report.contains(u"status"_s));
}

// A build that names no web API sends nothing and says that it has no server, in every kind of
// call, without a report: nothing went wrong.
TEST_F(ServerAPITest, WithoutAServerNamedNothingIsSentAndTheCallsSaySo)
{
    use(QUrl());
    EXPECT_FALSE(m_api->hasServer());
    auto signedOut = m_api->send<Sent>(u"api/friends"_s, Empty{});
    auto raw = m_api->sendRaw(u"api/play/profile"_s, Empty{});
    // The two tasks have different result types, so they are wrapped in functions to share one
    // loop.
    for (const auto& [what, run] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"a call", [&] { finish(signedOut); }}, {"a raw call", [&] { finish(raw); }}}) {
        SCOPED_TRACE(what);
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const ServerAPI::Failure& failure) {
            EXPECT_EQ(failure.localizedDescription(), texts().noServer);
        }
    }
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(events().events().empty());
}

TEST_F(ServerAPITest, RawCallsReturnEveryStatusAndReportNothing)
{
    m_server.respond("/api/play/profile", {409, R"({"error":"taken"})", {}});

    auto task = m_api->sendRaw(u"api/play/profile"_s, Empty{});
    const WebAnswer answer = finish(task);
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.data, R"({"error":"taken"})");

    // A raw call still throws when no reply arrives at all, but unlike send() it leaves the event
    // store empty.
    useUnreachableServer();
    auto unreachable = m_api->sendRaw(u"api/play/profile"_s, Empty{});
    EXPECT_THROW(finish(unreachable), ServerAPI::Failure);
    EXPECT_TRUE(events().events().empty());
}

TEST_F(ServerAPITest, APostOfReadyJsonKeepsItsBodyAndItsTimeOut)
{
    m_server.respond("/api/weather", HttpServer::Response::silence());

    auto task = m_api->postJSON<std::optional<Sent>>(u"api/weather"_s, R"({"mac":"m","lang":"en"})", 5.0);
    // The request has to be out before the clock moves, and the body check below needs at least
    // one request.
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_EQ(m_server.requests()[0].body, R"({"mac":"m","lang":"en"})");
    // 4.9 seconds leave the call waiting, and the last 0.1 brings it to the limit of 5.0.
    m_clock.advance(4.9);
    EXPECT_FALSE(task.isReady());
    m_clock.advance(0.1);

    EXPECT_THROW(finish(task), ServerAPI::Failure);
    EXPECT_EQ(onlyReport().value(u"code"_s), int(UrlError::timedOut));
}

TEST_F(ServerAPITest, ABodyThatIsNoObjectIsNeitherSentNorReported)
{
    // An array or a string has no members to which the machine and the language could be added, so
    // both calls fail before anything is sent.
    auto task = m_api->send<Sent>(u"api/friends"_s, std::vector<int>{1, 2});
    EXPECT_THROW(finish(task), ServerAPI::EncodingError);
    auto raw = m_api->sendRaw(u"api/friends"_s, QString(u"text"_s));
    EXPECT_THROW(finish(raw), ServerAPI::EncodingError);

    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(events().events().empty());
}

// An object with `count` members "k0", "k1", ... before `last`.
QByteArray manyMembers(int count, const QByteArray& last)
{
    QByteArray body = "{";
    for (int i = 0; i < count; ++i)
        body += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ',';
    return body + last + '}';
}

TEST_F(ServerAPITest, AReplyOfFiftyThousandMembersIsReadAsAnswerOrAsError)
{
    m_server.respond("/api/friends", {200, manyMembers(50'000, R"("ok":true)"), {}});
    auto answer = m_api->send<Sent>(u"api/friends"_s, Empty{});
    EXPECT_TRUE(finish(answer).ok);

    m_server.respond("/api/friends", {400, manyMembers(50'000, R"("error":"Too many.")"), {}});
    auto error = m_api->send<Sent>(u"api/friends"_s, Empty{});
    try {
        finish(error);
        ADD_FAILURE() << "no error";
    } catch (const ServerAPI::Rejected& rejected) {
        EXPECT_EQ(rejected.message(), u"Too many."_s);
    }
}

TEST_F(ServerAPITest, AReplyNestedTooDeepFailsToDecode)
{
    // The wanted "ok" is present and right; the 100,000 arrays inside each other under a member
    // that Sent does not have are enough to fail the reply.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    m_server.respond("/api/friends", {200, R"({"ok":true,"more":)" + deep + "}", {}});

    auto task = m_api->send<Sent>(u"api/friends"_s, Empty{});
    EXPECT_THROW(finish(task), ServerAPI::DecodingError);
    EXPECT_EQ(onlyReport().value(u"where"_s), u"server reply"_s);
}

TEST_F(ServerAPITest, AnErrorTextIsCleanedAndCutShort)
{
    // A cut text keeps longestProblem - 1 characters and ends in an ellipsis, so it is exactly
    // longestProblem long, while a text of that length stays whole. Format and control characters
    // are dropped and not replaced: the two spaces around the override both remain.
    const struct {
        const char* name;
        QByteArray error; // as the JSON text holds it
        QString shown;
    } rows[] = {
        {"a hundred thousand characters", QByteArray(100'000, 'x'),
            QString(ServerAPI::longestProblem - 1, u'x') + u"…"_s},
        {"a right-to-left override", R"(boom \u202e evil)", u"boom  evil"_s},
        {"other format and control characters", R"(\u2066a\u200bb\u0007c\u2069)", u"abc"_s},
        {"just short enough", QByteArray(ServerAPI::longestProblem, 'y'), QString(ServerAPI::longestProblem, u'y')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_server.respond("/api/friends", {400, R"({"error":")" + row.error + R"("})", {}});
        auto task = m_api->send<Sent>(u"api/friends"_s, Empty{});
        try {
            finish(task);
            ADD_FAILURE() << "no error";
        } catch (const ServerAPI::Rejected& rejected) {
            EXPECT_EQ(rejected.message(), row.shown);
        }
    }
    // The loop leaves one report per row, so this reads the first, which belongs to the longest
    // text.
    EXPECT_EQ(events().events().front().properties.value(u"message"_s).toString().size(), ServerAPI::longestProblem)
        << "reported as shown";
}

} // namespace
} // namespace nivola::test
