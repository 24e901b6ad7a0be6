/*
 * Follows an Account through gaining, storing and losing its token, with requests that really
 * travel over HTTP. A test sets the server's answer for a path, starts a call, lets finish() run
 * its task to the end or to its exception, and then looks at the account, the recorded requests
 * and the file on disk. Signing in through signIn() is the common first step where a token is
 * needed. Calling open() again on the same path plays the next run of the program, which knows
 * only what the file holds.
 */
#include "network/account.h"
#include "network/layer.h"
#include "support/layer.h"

#include "network/network_fixtures.h"
#include "network/request_runner.h"
#include "network/server_api.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "texts/strings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace nivola::test {

struct Pinged {
    bool ok = false;
};

} // namespace nivola::test

namespace nivola::core {

// A specialisation has to live in the template's own namespace and be declared before
// send<test::Pinged> first needs it, which is why the namespaces are closed and reopened up here.
template <>
struct JsonRecord<test::Pinged> {
    static constexpr auto fields = std::tuple{jsonField("ok", &test::Pinged::ok)};
};

} // namespace nivola::core

namespace nivola::network {
namespace {

using namespace Qt::StringLiterals;
using test::finish;
using test::HttpServer;

// Has no space or line break, because tokens with those are refused in the tests below, and is odd
// enough not to turn up in an event or a body by chance.
const QByteArray token = "t0k3n-Abc.123";

ParsedJson bodyOf(const HttpServer::Request& request)
{
    return ParsedJson::parse(request.body.toStdString());
}

// The account on a folder of its own, against a real server on 127.0.0.1.
class AccountTest : public ::testing::Test {
protected:
    AccountTest()
        : m_fixture(m_clock)
        , m_runner(RequestRunner::Hosts{m_server.base(), std::nullopt}, m_clock, m_fixture.events)
        , m_api(m_runner, m_fixture.events)
    {
    }

    // The Nivola folder does not exist at first. A sign-in has to create it, and a test that
    // writes the file by hand must make it beforehand.
    QString path() const { return m_folder.filePath(u"Nivola/account.json"_s); }
    std::unique_ptr<Account> open() { return std::make_unique<Account>(path(), m_api); }

    // Costs one request, so in a test that starts with it the next call is found at index 1 of the
    // server's requests.
    void signIn(Account& account)
    {
        m_server.respond("/api/account/confirm", {200, R"({"token":")" + token + R"("})"});
        auto task = account.confirmOwnEmail(u"ana@example.org"_s, u"123456"_s, u"Ana"_s);
        finish(task);
    }

    // Members are built in this order, whatever the initialiser list says: the fixture needs the
    // clock, the runner needs the server's address and the fixture's events, and the API needs the
    // runner. Moving one up would hand out something not yet built.
    test::ManualClock m_clock;
    test::EventsFixture m_fixture;
    HttpServer m_server;
    RequestRunner m_runner;
    ServerAPI m_api;
    QTemporaryDir m_folder;
};

TEST_F(AccountTest, ACodeIsAskedForUnsignedAndTheConfirmationKeepsTheTokenForTheUserAlone)
{
    const auto account = open();
    EXPECT_FALSE(account->available());
    EXPECT_TRUE(account->canUseOwnEmail());
    m_server.respond("/api/account/code", {200, R"({"ok":true})"});

    test::LogCapture log("nivola.network");
    auto code = account->sendOwnEmailCode(u"ana@example.org"_s);
    finish(code);
    // Both spies start after the code was asked for, so the counts of 1 below belong to the
    // confirmation alone.
    QSignalSpy changes(account.get(), &Account::availableChanged);
    QSignalSpy addresses(account.get(), &Account::emailChanged);
    EXPECT_FALSE(account->email());
    signIn(*account);

    // Asserted rather than expected, since the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(m_server.requests().size(), 2u);
    const ParsedJson asked = bodyOf(m_server.requests()[0]);
    EXPECT_EQ(asked.at("email"), "ana@example.org");
    EXPECT_FALSE(asked.contains("token"));
    const ParsedJson confirmed = bodyOf(m_server.requests()[1]);
    EXPECT_EQ(confirmed.at("email"), "ana@example.org");
    EXPECT_EQ(confirmed.at("code"), "123456");
    EXPECT_EQ(confirmed.at("name"), "Ana");
    EXPECT_FALSE(confirmed.contains("token"));

    EXPECT_TRUE(account->available());
    EXPECT_FALSE(account->canUseOwnEmail());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toBool(), true);
    EXPECT_EQ(account->email(), u"ana@example.org"_s);
    EXPECT_EQ(addresses.size(), 1);
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &status), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions; 0600 lets the owner
    // read and write and gives group and others nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const auto next = open();
    EXPECT_TRUE(next->available()) << "the next run keeps it";
    EXPECT_EQ(next->email(), u"ana@example.org"_s) << "and its address";
    for (const auto& event : m_fixture.events.events()) {
        EXPECT_FALSE(event.properties.values().contains(QString::fromUtf8(token)));
        EXPECT_FALSE(event.properties.values().contains(u"ana@example.org"_s));
    }
    // Searches for the start of the address inside each line, so it is found in the middle of a
    // message too.
    EXPECT_TRUE(log.lines.filter(u"ana@"_s).isEmpty());
}

TEST_F(AccountTest, OnlySignedCallsCarryTheTokenInTheEnvelopesOrder)
{
    const auto account = open();
    signIn(*account);
    m_server.respond("/api/friends", {200, R"({"ok":true})"});
    m_server.respond("/api/weather", {200, "null"});

    // Passing the account as the last argument is what makes a call signed; weather() below is
    // sent without one although the account has a token.
    auto signedCall = m_api.send<test::Pinged>(u"api/friends"_s, std::map<std::string, int>{{"items", 3}}, *account);
    finish(signedCall);
    auto weather = m_api.weather();
    finish(weather);

    ASSERT_EQ(m_server.requests().size(), 3u);
    const QByteArray body = m_server.requests()[1].body;
    // Compares raw bytes because the order of the keys is the point: the call's own fields, then
    // the token, then the mac. The check stops at the opening quote of the mac, whose value it
    // leaves open.
    EXPECT_TRUE(body.startsWith(R"({"items":3,"token":")" + token + R"(","mac":")")) << body.toStdString();
    EXPECT_FALSE(m_server.requests()[2].body.contains(token));
}

TEST_F(AccountTest, WithoutATokenASignedCallFailsAndSendsNothing)
{
    const auto account = open();
    auto task = m_api.send<test::Pinged>(u"api/friends"_s, std::map<std::string, int>{{"items", 3}}, *account);
    EXPECT_THROW(finish(task), ServerAPI::Failure);
    // The call fails before anything leaves, so the exception does not stem from an answer of the
    // server.
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_F(AccountTest, ARefusalOf401ForgetsTheTokenAndOtherRefusalsDoNot)
{
    const auto account = open();
    signIn(*account);
    // Set up after the sign-in and kept through both refusals: a single signal at the end means
    // the 500 sent none and the 401 exactly one.
    QSignalSpy changes(account.get(), &Account::availableChanged);

    m_server.respond("/api/friends", {500, R"({"error":"busy"})"});
    auto failing = m_api.send<test::Pinged>(u"api/friends"_s, std::map<std::string, int>{}, *account);
    EXPECT_THROW(finish(failing), ServerAPI::Rejected);
    EXPECT_TRUE(account->available());

    m_server.respond("/api/friends", {401, R"({"error":"who are you"})"});
    auto refused = m_api.send<test::Pinged>(u"api/friends"_s, std::map<std::string, int>{}, *account);
    EXPECT_THROW(finish(refused), ServerAPI::Rejected);
    EXPECT_FALSE(account->available());
    EXPECT_FALSE(account->email()) << "the address goes with the token";
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toBool(), false);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(open()->available());
}

TEST_F(AccountTest, FailedOrUnusableAnswersChangeNothing)
{
    const auto account = open();
    // In these raw strings \n stays a backslash and an n, which the JSON parser turns into a line
    // break inside the token.
    const std::vector<std::pair<const char*, HttpServer::Response>> confirmations{
        {"refused", {400, R"({"error":"That code has expired."})"}},
        {"no token", {200, R"({"ok":true})"}},
        {"empty token", {200, R"({"token":""})"}},
        {"token with a line break", {200, R"({"token":"a\nb"})"}},
        {"token not a text", {200, R"({"token":7})"}},
    };
    // One account goes through all the cases, so each failure has to leave it unchanged for the
    // next. ServerError covers the 400 as well as the four answers that have status 200 but no
    // usable token.
    for (const auto& [name, response] : confirmations) {
        m_server.respond("/api/account/confirm", response);
        auto task = account->confirmOwnEmail(u"ana@example.org"_s, u"123456"_s, u""_s);
        EXPECT_THROW(finish(task), ServerError) << name;
        EXPECT_FALSE(account->available()) << name;
        EXPECT_FALSE(QFile::exists(path())) << name;
    }
    m_server.respond("/api/account/code", {200, R"({"ok":false})"});
    auto code = account->sendOwnEmailCode(u"ana@example.org"_s);
    EXPECT_THROW(finish(code), ServerAPI::Rejected) << "ok false is no success";
}

TEST_F(AccountTest, AStoredFileThatDoesNotReadGivesNoAccount)
{
    // QFile::open() makes no folders, so without this the first write would fail.
    QDir().mkpath(m_folder.filePath(u"Nivola"_s));
    const std::vector<QByteArray> files{
        "", "not json", R"({"token":12})", R"(["t"])", R"({"token":"with space"})", R"({})"};
    for (const QByteArray& content : files) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes QFile's buffer; the account opened next would otherwise find the file
        // still empty.
        file.close();
        EXPECT_FALSE(open()->available()) << content.toStdString();
    }
    // An address that does not read leaves the token standing, without an address.
    const std::vector<std::pair<QByteArray, std::optional<QString>>> addresses{
        {R"({"token":"t"})", std::nullopt},
        {R"({"token":"t","email":7})", std::nullopt},
        {R"({"token":"t","email":"no at sign"})", std::nullopt},
        {R"({"token":"t","email":"a@b\nc"})", std::nullopt},
        {R"({"token":"t","email":"mo@example.org"})", u"mo@example.org"_s},
    };
    // The token "t" is good in every case, so only the address varies, and a bad one must cost
    // neither the token nor the sign-in.
    for (const auto& [content, email] : addresses) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const auto account = open();
        EXPECT_TRUE(account->available()) << content.toStdString();
        EXPECT_EQ(account->email(), email) << content.toStdString();
    }
}

} // namespace
} // namespace nivola::network
