/*
 * Runs RequestRunner against two local HTTPS servers, an API host and its backup, and checks which
 * of them gets a request and what the caller receives. When the API host can't be reached, the
 * request moves to the backup, and a success there opens a window in which the backup is asked
 * first. The manual clock drives that window and the time-outs, while connections, certificates
 * and redirects are real. The last two tests need no server: they check how the hosts are read
 * from the environment and how a URL is moved to another base.
 */
#include "network/request_runner.h"
#include "support/layer.h"

#include "network/network_fixtures.h"
#include "support/http_server.h"
#include "support/manual_clock.h"
#include "support/test_certificate.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// Made once per process on first use, so that the servers and the runner's trusting configuration
// share the same certificate.
const TestCertificate& trusted()
{
    static const TestCertificate certificate = TestCertificate::make();
    return certificate;
}

// A second certificate, made separately. The runner is told to trust the other one, so a server
// that shows this one must be refused.
const TestCertificate& untrusted()
{
    static const TestCertificate certificate = TestCertificate::make();
    return certificate;
}

std::unique_ptr<HttpServer> httpsServer(const QString& address, const TestCertificate& certificate = trusted())
{
    return std::make_unique<HttpServer>(HttpServer::Options{QHostAddress(address), certificate.serverConfiguration()});
}

// An HTTPS address on `address` where nothing listens: connections are refused.
QUrl closedPort(const QString& address)
{
    // Listening without a port number lets the system choose a free one. The server closes when
    // the function returns, after its number was read, and leaves the port without a listener.
    QTcpServer server;
    server.listen(QHostAddress(address));
    return QUrl(u"https://%1:%2"_s.arg(address).arg(server.serverPort()));
}

const HttpServer::Response ok{200, R"({"ok":true})", {}};

// The API host on 127.0.0.1 and its backup on 127.0.0.2, both over HTTPS with a certificate the
// runner is told to trust.
class RequestRunnerTest : public ::testing::Test {
protected:
    // The servers are made by their member initialisers, so they exist before this body runs.
    // Their answers differ, so the data a test receives tells which host gave it.
    RequestRunnerTest()
        : m_fixture(m_clock)
    {
        m_api->respond("/api/friends", ok);
        m_backup->respond("/api/friends", {200, R"({"from":"backup"})", {}});
    }

    // A missing argument stands for the fixture's own server, whose address is read during this
    // call. A test that replaces m_api or m_backup therefore does so first. Leaving out the backup
    // doesn't mean having none; a test that wants none builds its own runner. The reference holds
    // until the next call.
    RequestRunner& runner(
        const std::optional<QUrl>& apiBase = std::nullopt, const std::optional<QUrl>& backup = std::nullopt)
    {
        m_runner = std::make_unique<RequestRunner>(
            RequestRunner::Hosts{apiBase.value_or(m_api->base()), backup ? backup : m_backup->base()}, m_clock,
            events(), trusted().trustingConfiguration());
        return *m_runner;
    }

    WebRequest request(const QUrl& base, const QString& path = u"/api/friends"_s) const
    {
        QUrl url = base;
        url.setPath(path);
        // The last value is the time-out in seconds, and finishTimingOut steps the clock by the
        // same 20.0. The two have to change together.
        return {url, "POST", {{"Content-Type", "application/json"}}, R"({"items":[]})", 20.0};
    }

    // Sends a request to the API host and runs it to its end; a silent host times out.
    QCoro::Task<WebAnswer> fetch(RequestRunner& runner, const QUrl& base)
    {
        return runner.fetchWithBackup(request(base));
    }

    // The API host stops answering: the next request to it times out.
    void silenceApi() { m_api->respond("/api/friends", HttpServer::Response::silence()); }

    // Runs `task` while stepping the clock past the time-out of every request that waits on a
    // silent host.
    template <typename T>
    T finishTimingOut(QCoro::Task<T>& task, std::size_t silentRequests)
    {
        // Each step waits until the request has arrived, because moving the clock before its
        // time-out runs would leave it hanging. Requests are counted from the start of the test,
        // so this fits a test's first fetch; after earlier ones the wait would be over too soon.
        // With 0 silent requests the loop is skipped and this is a plain finish().
        for (std::size_t i = 1; i <= silentRequests; ++i) {
            EXPECT_TRUE(waitUntil([&] { return silentRequestCount() >= i; }, 10'000));
            m_clock.advance(20.0);
        }
        return finish(task);
    }

    // Counts the requests at both hosts, answered or not, and needs both servers to exist.
    std::size_t silentRequestCount() const { return m_api->requests().size() + m_backup->requests().size(); }

    KeptEvents& events() { return m_fixture.events; }

    // The runner is declared last and so destroyed first, before the servers, the events and the
    // clock it works with.
    ManualClock m_clock;
    EventsFixture m_fixture;
    std::unique_ptr<HttpServer> m_api = httpsServer(u"127.0.0.1"_s);
    std::unique_ptr<HttpServer> m_backup = httpsServer(u"127.0.0.2"_s);
    std::unique_ptr<RequestRunner> m_runner;
};

TEST_F(RequestRunnerTest, AnApiHostThatTimesOutMovesTheNextHoursRequestsToTheBackup)
{
    // The local variable hides the method of the same name, hence the `this->`.
    RequestRunner& runner = this->runner();
    silenceApi();

    // A QCoro task starts running when it is called, so the request is already on its way before
    // anything waits for it.
    auto first = fetch(runner, m_api->base());
    const WebAnswer answer = finishTimingOut(first, 1);

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.data, R"({"from":"backup"})");
    // The backup must get the request as it was meant for the API host: same method, path, body
    // and header.
    ASSERT_EQ(m_backup->requests().size(), 1u);
    const HttpServer::Request& moved = m_backup->requests().front();
    EXPECT_EQ(moved.method, "POST");
    EXPECT_EQ(moved.target, "/api/friends");
    EXPECT_EQ(moved.body, R"({"items":[]})");
    EXPECT_EQ(moved.header("content-type"), "application/json");
    EXPECT_TRUE(runner.backupIsActive());
    ASSERT_EQ(events().events().size(), 1u);
    // The event names the path and the failure that caused the switch, the latter as the plain
    // number of the error.
    EXPECT_EQ(events().events()[0].name, u"server backup used"_s);
    EXPECT_EQ(events().events()[0].properties,
        (QVariantMap{{u"path"_s, u"/api/friends"_s}, {u"error"_s, int(UrlError::timedOut)}}));

    // Within the hour the backup comes first, and the API host is not asked.
    auto second = fetch(runner, m_api->base());
    EXPECT_EQ(finish(second).data, R"({"from":"backup"})");
    EXPECT_EQ(m_api->requests().size(), 1u);
    EXPECT_EQ(m_backup->requests().size(), 2u);

    // An hour after the switch the window closes by itself.
    m_clock.advance(RequestRunner::backupSeconds - 1.0);
    EXPECT_TRUE(runner.backupIsActive());
    m_clock.advance(1.0);
    EXPECT_FALSE(runner.backupIsActive());
    m_api->respond("/api/friends", ok);
    auto third = fetch(runner, m_api->base());
    EXPECT_EQ(finish(third).data, ok.body);
    // The API host is asked first again, so the backup's count stays at 2. One event in all shows
    // that opening the window is reported, not each request the backup answers.
    EXPECT_EQ(m_backup->requests().size(), 2u);
    EXPECT_EQ(events().events().size(), 1u);
}

// Each way a host can be unreachable or refused, and one that does not count.
struct Unreachable {
    const char* name;
    // Gets the fixture's pointer by reference, so a case can change the server's answer or put
    // another server in its place, and returns the address to ask.
    std::function<QUrl(std::unique_ptr<HttpServer>&)> apiBase;
    int silentRequests; // requests left waiting for the time-out
    std::optional<UrlError> switchedOn; // nothing: the failure is thrown, the backup not tried
};

// Lets GoogleTest print the case by its name in failure messages.
void PrintTo(const Unreachable& unreachable, std::ostream* out)
{
    *out << unreachable.name;
}

class UnreachableApiTest : public RequestRunnerTest, public ::testing::WithParamInterface<Unreachable> { };

TEST_P(UnreachableApiTest, OnlyTheListedFailuresMoveToTheBackup)
{
    const Unreachable& unreachable = GetParam();
    // This has to run before the runner is made: one case replaces the server, and the runner must
    // be given the new address.
    const QUrl base = unreachable.apiBase(m_api);
    RequestRunner& runner = this->runner(base);

    auto task = fetch(runner, base);
    if (unreachable.switchedOn) {
        EXPECT_EQ(finishTimingOut(task, std::size_t(unreachable.silentRequests)).data, R"({"from":"backup"})");
        EXPECT_TRUE(runner.backupIsActive());
        ASSERT_EQ(events().events().size(), 1u);
        EXPECT_EQ(events().events()[0].properties.value(u"error"_s), int(*unreachable.switchedOn));
    } else {
        EXPECT_THROW(finishTimingOut(task, std::size_t(unreachable.silentRequests)), TransferError);
        // The failure goes straight to the caller: the backup sees no request, the window stays
        // shut and no event is sent.
        EXPECT_TRUE(m_backup->requests().empty());
        EXPECT_FALSE(runner.backupIsActive());
        EXPECT_TRUE(events().events().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, UnreachableApiTest,
    ::testing::Values(Unreachable{"timedOut",
                          [](std::unique_ptr<HttpServer>& api) {
                              api->respond("/api/friends", HttpServer::Response::silence());
                              return api->base();
                          },
                          1, UrlError::timedOut},
        Unreachable{"refused", [](std::unique_ptr<HttpServer>&) { return closedPort(u"127.0.0.1"_s); }, 0,
            UrlError::cannotConnectToHost},
        Unreachable{"closedWithoutAnswer",
            [](std::unique_ptr<HttpServer>& api) {
                // The connection is accepted and then closed without a byte, which counts as lost
                // and not as refused.
                api->respond("/api/friends", HttpServer::Response::closing(QByteArray()));
                return api->base();
            },
            0, UrlError::networkConnectionLost},
        Unreachable{"certificateOfUnknownIssuer",
            [](std::unique_ptr<HttpServer>& api) {
                // Replaces the fixture's server by one the runner doesn't trust, so the failure
                // comes from the TLS handshake.
                api = httpsServer(u"127.0.0.1"_s, untrusted());
                return api->base();
            },
            0, UrlError::serverCertificateHasUnknownRoot},
        Unreachable{"endlessRedirects",
            [](std::unique_ptr<HttpServer>& api) {
                // The address redirects to itself, so following it brings the same 302 again until
                // the runner gives up. The host did answer, and so this failure doesn't move to
                // the backup.
                api->respond("/api/friends", {302, QByteArray(), {{"Location", "/api/friends"}}});
                return api->base();
            },
            0, std::nullopt}),
    [](const ::testing::TestParamInfo<Unreachable>& testCase) { return std::string(testCase.param.name); });

TEST_F(RequestRunnerTest, AnErrorStatusIsAnAnswerAndNeverMovesToTheBackup)
{
    RequestRunner& runner = this->runner();
    // A 503 shows that the host was reached, so the caller gets the status and the body as they
    // are.
    m_api->respond("/api/friends", {503, "busy", {}});

    auto task = fetch(runner, m_api->base());
    const WebAnswer answer = finish(task);

    EXPECT_EQ(answer.status, 503);
    EXPECT_EQ(answer.data, "busy");
    EXPECT_TRUE(m_backup->requests().empty());
    EXPECT_FALSE(runner.backupIsActive());
    EXPECT_TRUE(events().events().empty());
}

TEST_F(RequestRunnerTest, ABackupThatFailsWhileActiveClosesTheWindowWhenTheApiHostAnswers)
{
    RequestRunner& runner = this->runner();
    silenceApi();
    auto opening = fetch(runner, m_api->base());
    // The result doesn't matter here; the call is made to open the window.
    finishTimingOut(opening, 1);
    ASSERT_TRUE(runner.backupIsActive());

    // Connections to the backup fail from here on. With the window open it is tried first, and the
    // request then falls back to the API host, which answers again.
    m_backup.reset();
    m_api->respond("/api/friends", ok);
    auto task = fetch(runner, m_api->base());

    EXPECT_EQ(finish(task).data, ok.body);
    // The clock wasn't moved since the window opened, so it is the backup's failure that closed it
    // and not the hour.
    EXPECT_FALSE(runner.backupIsActive());
    EXPECT_EQ(events().events().size(), 1u) << "closing the window is not reported";
}

TEST_F(RequestRunnerTest, WhenBothHostsFailTheBackupsErrorIsThrownAndTheWindowStaysClosed)
{
    // Both ports refuse at once, so no request waits for a time-out and a plain finish() is
    // enough.
    RequestRunner& runner = this->runner(closedPort(u"127.0.0.1"_s), closedPort(u"127.0.0.2"_s));

    auto task = fetch(runner, runner.baseURL());
    try {
        finish(task);
        ADD_FAILURE() << "no error";
    } catch (const TransferError& error) {
        EXPECT_EQ(error.code(), UrlError::cannotConnectToHost);
    }
    // A failed attempt at the backup neither opens the window nor sends the event; both need an
    // answer from it.
    EXPECT_FALSE(runner.backupIsActive());
    EXPECT_TRUE(events().events().empty());
}

TEST_F(RequestRunnerTest, ABackupWithARefusedCertificateFails)
{
    // The replacement comes before runner(), which reads the backup's address when it is called.
    m_backup = httpsServer(u"127.0.0.2"_s, untrusted());
    RequestRunner& runner = this->runner();
    silenceApi();

    auto task = fetch(runner, m_api->base());
    try {
        finishTimingOut(task, 1);
        ADD_FAILURE() << "the backup's certificate was accepted";
    } catch (const TransferError& error) {
        EXPECT_EQ(error.code(), UrlError::serverCertificateHasUnknownRoot);
    }
    // The handshake fails before any HTTP is sent, so the request and its body never reach that
    // server.
    EXPECT_TRUE(m_backup->requests().empty());
    EXPECT_FALSE(runner.backupIsActive());
}

TEST_F(RequestRunnerTest, ARequestToAnotherHostIsSentOnceAndUnchangedEvenWhileTheBackupIsActive)
{
    RequestRunner& runner = this->runner();
    silenceApi();
    auto opening = fetch(runner, m_api->base());
    finishTimingOut(opening, 1);
    ASSERT_TRUE(runner.backupIsActive());

    // A third loopback address without TLS, which is neither the API host nor the backup.
    HttpServer other(HttpServer::Options{QHostAddress(u"127.0.0.3"_s), std::nullopt});
    other.respond("/files/list", {200, "files", {}});
    WebRequest elsewhere;
    elsewhere.url = other.url(u"/files/list"_s);
    auto task = runner.fetchWithBackup(elsewhere);

    EXPECT_EQ(finish(task).data, "files");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].method, "GET");
    // The one request is the opening one; the request to the other host was not moved here
    // although the window is open.
    EXPECT_EQ(m_backup->requests().size(), 1u);
}

TEST_F(RequestRunnerTest, WithoutABackupEveryRequestIsSentOnce)
{
    // The fixture's runner() fills in a backup by default, so this one is built by hand.
    RequestRunner bare(
        {closedPort(u"127.0.0.1"_s), std::nullopt}, m_clock, events(), trusted().trustingConfiguration());

    auto task = fetch(bare, bare.baseURL());
    EXPECT_THROW(finish(task), TransferError);
    EXPECT_FALSE(bare.backupIsActive());
    EXPECT_TRUE(m_backup->requests().empty());
    EXPECT_TRUE(events().events().empty());
}

TEST_F(RequestRunnerTest, AnAnswerUpToTheLimitArrivesWhole)
{
    RequestRunner& runner = this->runner();
    // An answer of exactly largestAnswer bytes is still allowed.
    m_api->respond("/api/friends", {200, QByteArray(RequestRunner::largestAnswer, 'x'), {}});

    auto task = fetch(runner, m_api->base());
    EXPECT_EQ(finish(task).data.size(), RequestRunner::largestAnswer);
}

TEST_F(RequestRunnerTest, AnAnswerPastTheLimitIsCutOffWithoutBeingReadToItsEnd)
{
    RequestRunner& runner = this->runner();
    // Bodies without end, one announced as 600 MB and one announced by nothing but the
    // connection's end.
    for (const QByteArray& head : {QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 600000000\r\n\r\n"),
             QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")}) {
        SCOPED_TRACE(head.toStdString());
        // The server's count goes on over both rounds, so each round compares with its own start.
        const qint64 streamedBefore = m_api->bytesStreamed();
        m_api->respond("/api/friends", HttpServer::Response::endless(head));

        auto task = fetch(runner, m_api->base());
        try {
            finish(task);
            ADD_FAILURE() << "no error";
        } catch (const TransferError& error) {
            // The error is the same whether the length was announced or the data simply ran past
            // the limit, and its message names the limit.
            EXPECT_EQ(error.code(), UrlError::dataLengthExceedsMaximum);
            EXPECT_TRUE(error.message().contains(QString::number(RequestRunner::largestAnswer)));
        }
        // The server may send more than the runner reads, because data already under way fills the
        // buffers between them. The bound therefore leaves room up to four times the limit, which
        // an endless body would soon pass if it were read on.
        EXPECT_LT(m_api->bytesStreamed() - streamedBefore, 4 * RequestRunner::largestAnswer);
        EXPECT_TRUE(m_backup->requests().empty());
    }
}

TEST_F(RequestRunnerTest, ARedirectIsFollowedOnlyOnTheSameHost)
{
    RequestRunner& runner = this->runner();
    // Status 307 tells the client to repeat the request with the same method and body, which is
    // why the body is checked at the new address.
    m_api->respond("/api/friends", {307, QByteArray(), {{"Location", m_api->url(u"/api/moved"_s).toEncoded()}}});
    m_api->respond("/api/moved", ok);
    auto same = fetch(runner, m_api->base());
    EXPECT_EQ(finish(same).data, ok.body);
    EXPECT_EQ(m_api->requests().back().body, R"({"items":[]})");

    // The body carries the machine's identifier: it goes to no other host.
    m_api->respond("/api/friends", {307, QByteArray(), {{"Location", m_backup->url(u"/api/friends"_s).toEncoded()}}});
    // The backup has a trusted certificate and an answer ready for this path, so nothing but the
    // runner's own rule stops the redirect. That refusal isn't a reason to move to the backup
    // either, so its request list stays empty for both reasons.
    auto elsewhere = fetch(runner, m_api->base());
    try {
        finish(elsewhere);
        ADD_FAILURE() << "the redirect was followed";
    } catch (const TransferError& error) {
        EXPECT_EQ(error.code(), UrlError::badServerResponse);
    }
    EXPECT_TRUE(m_backup->requests().empty());
}

TEST(RequestRunnerHosts, OnlyTheProductionHostHasABackup)
{
    struct Case {
        QString base, backup, production;
        std::optional<QString> expected;
    };
    // In the first case the base's host equals the production host, api.example.org, so the backup
    // is taken. In the second, test.example.org differs from it and gets none, although a backup
    // is named.
    const Case cases[] = {
        {u"https://api.example.org"_s, u"https://backup.example.net"_s, u"api.example.org"_s,
            u"https://backup.example.net"_s},
        {u"https://test.example.org"_s, u"https://backup.example.net"_s, u"api.example.org"_s, std::nullopt},
        {u"https://api.example.org"_s, QString(), u"api.example.org"_s, std::nullopt},
        {QString(), u"https://backup.example.net"_s, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Built this way the environment starts empty, so variables set on the machine can't
        // change the outcome.
        QProcessEnvironment environment;
        environment.insert(u"NIVOLA_API_BASE"_s, c.base);
        environment.insert(u"NIVOLA_API_BACKUP"_s, c.backup);
        environment.insert(u"NIVOLA_API_PRODUCTION_HOST"_s, c.production);
        const RequestRunner::Hosts hosts = RequestRunner::programHosts(environment);
        EXPECT_EQ(hosts.base, QUrl(c.base)) << c.base.toStdString();
        EXPECT_EQ(hosts.backup.has_value(), c.expected.has_value()) << c.base.toStdString();
        if (c.expected && hosts.backup) {
            EXPECT_EQ(*hosts.backup, QUrl(*c.expected));
        }
    }
}

TEST(RequestRunnerRebase, TakesTheBasesSchemeHostAndPortAndKeepsTheRest)
{
    struct Case {
        QString url, base, expected;
    };
    // The port belongs to what is replaced: 8443 disappears because the new base names none, while
    // 8080 is taken over from a base that has it. A base without a host, or a relative URL, leaves
    // the address as it was.
    const Case cases[] = {
        {u"https://api.example.org/api/app?lang=de#top"_s, u"https://backup.example.net"_s,
            u"https://backup.example.net/api/app?lang=de#top"_s},
        {u"https://api.example.org:8443/api/app"_s, u"https://backup.example.net"_s,
            u"https://backup.example.net/api/app"_s},
        {u"https://api.example.org/api/app"_s, u"http://127.0.0.2:8080"_s, u"http://127.0.0.2:8080/api/app"_s},
        {u"https://api.example.org/api/app"_s, u"not an address"_s, u"https://api.example.org/api/app"_s},
        {u"/api/app"_s, u"https://backup.example.net"_s, u"/api/app"_s},
    };
    for (const Case& c : cases) {
        const WebRequest rebased
            = RequestRunner::rebase({QUrl(c.url), "PUT", {{"A", "b"}}, "body", 15.0}, QUrl(c.base));
        EXPECT_EQ(rebased.url, QUrl(c.expected)) << c.url.toStdString();
        // Moving a request touches its address alone; method, body and time-out come through
        // unchanged.
        EXPECT_EQ(rebased.method, "PUT");
        EXPECT_EQ(rebased.body, "body");
        EXPECT_EQ(rebased.timeout, 15.0);
    }
}

} // namespace
} // namespace nivola::test
