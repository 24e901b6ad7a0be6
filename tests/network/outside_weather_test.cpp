/*
 * Runs OutsideWeather against a local HTTP server and checks when it asks, what it writes into the
 * settings and what it reports. The manual clock drives the hourly requests and the time-out,
 * while replies travel over real connections, so a test steps the clock or wakes the screen and
 * then waits in the event loop for a request or a report. The server's answer has to be set before
 * the step that triggers the request. Held-back answers let replies arrive late or out of order.
 */
#include "network/outside_weather.h"
#include "support/layer.h"

#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "core/machine_identity.h"
#include "network/request_runner.h"
#include "platform/screen_state.h"
#include "support/http_server.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// A screen that is always awake and wakes the machine when the test says.
class WakingScreen final : public ScreenState {
public:
    bool screenAwake() const override { return true; }
    bool locked() const override { return false; }
    bool sessionActive() const override { return true; }
    bool desktopSaverRunning() const override { return false; }
    bool displaysAsleep() const override { return false; }
    void wake() { Q_EMIT woke(); }
};

// The outside weather asking a web API on 127.0.0.1.
class OutsideWeatherTest : public SettingsTest {
protected:
    OutsideWeatherTest()
    {
        launch();
        use(m_server.base());
    }

    // Takes the old objects down from the user to the used: the service was built on the API, and
    // the API on the runner. No service exists afterwards until start() is called, while the
    // settings and the recorded events carry over.
    void use(const QUrl& base)
    {
        m_outside.reset();
        m_api.reset();
        m_runner = std::make_unique<RequestRunner>(RequestRunner::Hosts{base, std::nullopt}, m_clock, events());
        m_api = std::make_unique<ServerAPI>(*m_runner, events());
    }

    void useUnreachableServer()
    {
        // Listening picks a free port, and the port is given up when this function returns. Until
        // then it still accepts connections, which does no harm because use() leaves no service
        // that could ask.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        use(QUrl(u"http://127.0.0.1:%1"_s.arg(closed.serverPort())));
    }

    // With the choice already on, building the service sends a request at once, so settings and
    // answer belong before this call.
    void start() { m_outside = std::make_unique<OutsideWeather>(settings(), *m_api, m_clock, m_screen, events()); }

    void answer(HttpServer::Response response) { m_server.respond("/api/weather", std::move(response)); }

    // What the service reported, in order.
    std::vector<RecordedEvents::Event> reports()
    {
        // The prefix takes in both "outside weather" and "outside weather failed", so successes
        // and failures are counted together.
        std::vector<RecordedEvents::Event> result;
        for (const RecordedEvents::Event& event : events().events) {
            if (event.name.startsWith(u"outside weather"_s))
                result.push_back(event);
        }
        return result;
    }

    // Runs the event loop until `count` reports came; false when they did not in time.
    bool waitForReports(std::size_t count)
    {
        return waitUntil([&] { return reports().size() >= count; }, 10'000);
    }

    // No request beyond the first `count` comes meanwhile.
    bool noRequestBeyond(std::size_t count) { return !m_server.waitForRequests(count + 1, 300); }

    // Members are destroyed from the bottom up: the service goes first, then the API, the runner,
    // the screen and the server, so none outlives what it was built on.
    HttpServer m_server;
    WakingScreen m_screen;
    std::unique_ptr<RequestRunner> m_runner;
    std::unique_ptr<ServerAPI> m_api;
    std::unique_ptr<OutsideWeather> m_outside;
};

TEST_F(OutsideWeatherTest, AsksAtOnceWhenOnThenEveryHourAndAgainAtOnceAfterASwitchOffAndOn)
{
    answer({200, R"({"weather":"snow"})"});
    settings().setMatchWeather(true);
    start();

    ASSERT_TRUE(m_server.waitForRequests(1)) << "a launch with the choice on asks at once";
    const HttpServer::Request& request = m_server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/weather");
    // The body is compared byte for byte, which also fixes the order of the keys and the absence
    // of spaces.
    EXPECT_EQ(request.body,
        R"({"mac":")" + machineID().toUtf8() + R"(","lang":")" + rawValue(currentLanguage()).toUtf8() + R"("})");

    m_clock.advance(3599);
    EXPECT_TRUE(noRequestBeyond(1));
    m_clock.advance(1);
    EXPECT_TRUE(m_server.waitForRequests(2));

    // Requests so far came at 0 s and 3600 s. Switching off and on at 4600 s brings the third. At
    // 7200 s the old rhythm would be due but nothing may come, and at 8200 s, an hour after the
    // switch, the fourth does.
    m_clock.advance(1000);
    settings().setMatchWeather(false);
    settings().setMatchWeather(true);
    EXPECT_TRUE(m_server.waitForRequests(3));
    m_clock.advance(2600); // an hour after the first two
    EXPECT_TRUE(noRequestBeyond(3)) << "switching on again restarts the hour";
    m_clock.advance(1000);
    EXPECT_TRUE(m_server.waitForRequests(4));
    EXPECT_TRUE(waitForReports(4)) << "each request ends in one report";
}

TEST_F(OutsideWeatherTest, AWakeAsksAtOnceOnlyWhileOn)
{
    answer({200, R"({"weather":"rain"})"});
    start();
    // With the choice off, neither a wake nor a full hour may lead to a request.
    m_screen.wake();
    m_clock.advance(3600);
    EXPECT_TRUE(noRequestBeyond(0));

    // Counted from here, the requests come at 0 s and, through the wake, at 1800 s. At 3600 s the
    // first hour would be over but nothing comes; the third request follows at 5400 s, an hour
    // after the wake.
    settings().setMatchWeather(true);
    ASSERT_TRUE(m_server.waitForRequests(1));
    m_clock.advance(1800);
    m_screen.wake();
    EXPECT_TRUE(m_server.waitForRequests(2));
    m_clock.advance(1800);
    EXPECT_TRUE(noRequestBeyond(2)) << "a wake restarts the hour";
    m_clock.advance(1800);
    EXPECT_TRUE(m_server.waitForRequests(3));
    EXPECT_TRUE(waitForReports(3)) << "each request ends in one report";
}

TEST_F(OutsideWeatherTest, EachAnswerIsWrittenAndReportedWithTheEffectBefore)
{
    // The server's reply and what must become of it. The word is reported as the server sent it,
    // while `outside` is the effect written to the settings: "heavy-snow" is written as snow with
    // the heavy flag, and the unknown "hail" as no effect at all. A reply that says nothing about
    // lightning counts as lightning on, as the first and last rows show.
    struct Row {
        QByteArray reply;
        Weather outside;
        bool heavy;
        bool lightning;
        QString word;
    };
    const std::vector<Row> rows{
        {R"({"weather":"heavy-snow"})", ScreenWeather::snow, true, true, u"heavy-snow"_s},
        {R"({"weather":"snow","lightning":false})", ScreenWeather::snow, false, false, u"snow"_s},
        {R"({"weather":"rain","lightning":true,"wind":3})", ScreenWeather::rain, false, true, u"rain"_s},
        {R"({"weather":"hail","lightning":false})", std::nullopt, false, false, u"hail"_s},
        {R"({"weather":"starfall"})", ScreenWeather::starfall, false, true, u"starfall"_s},
    };
    settings().setMatchWeather(true);
    answer({200, rows[0].reply});
    start();

    QString previous = u"none"_s;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // The first reply was set before start(), which asks by itself; later rows need a wake to
        // be asked for.
        if (i > 0) {
            answer({200, row.reply});
            m_screen.wake();
        }
        // Waiting for the report of this very row makes sure that the settings read below come
        // from its reply and not from the one before.
        ASSERT_TRUE(waitForReports(i + 1)) << row.reply.toStdString();
        const RecordedEvents::Event report = reports()[i];
        EXPECT_EQ(report.name, u"outside weather"_s);
        EXPECT_EQ(report.properties,
            (QVariantMap{{u"weather"_s, row.word}, {u"lightning"_s, row.lightning}, {u"previous"_s, previous}}));
        EXPECT_EQ(settings().outside(), row.outside) << row.reply.toStdString();
        EXPECT_EQ(settings().outsideHeavy(), row.heavy) << row.reply.toStdString();
        EXPECT_EQ(settings().outsideLightning(), row.lightning) << row.reply.toStdString();
        EXPECT_EQ(settings().shownWeather(), row.outside) << row.reply.toStdString();
        // The next report names the effect shown before, not the server's word: after "heavy-snow"
        // it says "snow", and after "hail" it says "none".
        previous = row.outside ? rawValue(*row.outside) : u"none"_s;
    }
}

TEST_F(OutsideWeatherTest, AFailureKeepsWhatWasWrittenAndIsReportedWithTheEffectBefore)
{
    // Five of these six come with status 200: a reply also fails when it isn't a JSON object with
    // a text under "weather".
    const std::vector<std::pair<const char*, HttpServer::Response>> failures{
        {"a server error", {500, R"({"error":"down"})"}},
        {"a null reply", {200, "null"}},
        {"no weather", {200, R"({"lightning":true})"}},
        {"a weather that is no text", {200, R"({"weather":5})"}},
        {"no JSON", {200, "<html>"}},
        {"no JSON object", {200, R"(["snow"])"}},
    };
    settings().setMatchWeather(true);
    answer({200, R"({"weather":"heavy-snow","lightning":false})"});
    start();
    ASSERT_TRUE(waitForReports(1));

    // The first report is the success above. The lambda counts up before it waits, so the listed
    // failures are reports 2 to 7 and the unreachable server is the eighth.
    std::size_t count = 1;
    const auto expectKept = [&](const char* failure) {
        ASSERT_TRUE(waitForReports(++count)) << failure;
        const RecordedEvents::Event report = reports().back();
        EXPECT_EQ(report.name, u"outside weather failed"_s) << failure;
        EXPECT_EQ(report.properties, (QVariantMap{{u"previous"_s, u"snow"_s}})) << failure;
        EXPECT_EQ(settings().outside(), ScreenWeather::snow) << failure;
        EXPECT_TRUE(settings().outsideHeavy()) << failure;
        EXPECT_FALSE(settings().outsideLightning()) << failure;
    };
    for (const auto& [failure, response] : failures) {
        answer(response);
        m_screen.wake();
        expectKept(failure);
    }

    // This drops the service, and the new one starts with the settings the old one wrote, so the
    // kept weather must survive a restart as well.
    useUnreachableServer();
    start();
    expectKept("an unreachable server");
}

TEST_F(OutsideWeatherTest, AServerOutOfReachKeepsTheWeatherShownBeforeAndSaysSoUntilAnAnswer)
{
    // A server that refuses the connection.
    settings().setWeather(ScreenWeather::sakura);
    useUnreachableServer();
    settings().setMatchWeather(true);
    start();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports()[0].name, u"outside weather failed"_s);
    // Nothing has been written from outside yet, so the effect before is the one chosen by hand.
    EXPECT_EQ(reports()[0].properties, (QVariantMap{{u"previous"_s, u"sakura"_s}}));
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::sakura);
    EXPECT_TRUE(settings().outsideUnreachable());

    // A server that takes the request and never answers: until it gives up, nothing is known.
    settings().setMatchWeather(false);
    // Switching the choice off takes back the word that the server is out of reach.
    EXPECT_FALSE(settings().outsideUnreachable());
    settings().setWeather(ScreenWeather::rain);
    use(m_server.base());
    answer(HttpServer::Response::silence());
    // No service exists between use() and start(), so this switch sends nothing and the single
    // request comes from start().
    settings().setMatchWeather(true);
    start();
    ASSERT_TRUE(m_server.waitForRequests(1));
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::rain);
    EXPECT_FALSE(settings().outsideUnreachable());
    // The request has reached the server by now, so its time-out is already running on this clock
    // and the step ends it.
    m_clock.advance(ServerAPI::requestTimeout);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports()[1].name, u"outside weather failed"_s);
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::rain);
    EXPECT_TRUE(settings().outsideUnreachable());

    // The first answer takes over.
    answer({200, R"({"weather":"leaves"})"});
    m_screen.wake();
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::leaves);
    EXPECT_FALSE(settings().outsideUnreachable());
}

TEST_F(OutsideWeatherTest, WhatComesAfterTheChoiceWasSwitchedOffChangesNothing)
{
    settings().setMatchWeather(true);
    answer(HttpServer::Response::heldBack({200, R"({"weather":"rain"})"}));
    start();
    ASSERT_TRUE(m_server.waitForRequests(1));
    // The answer is exchanged only after the first request has arrived, so that one keeps the rain
    // and the second gets the failure. Both are then open at the same time.
    answer(HttpServer::Response::heldBack({500, QByteArray()}));
    m_screen.wake();
    ASSERT_TRUE(m_server.waitForRequests(2));

    // The order is the point: the choice goes off while both requests are open, and their answers
    // are let go afterwards.
    settings().setMatchWeather(false);
    m_server.release();
    // A real second is waited for something that must not come, so this test takes that long
    // whenever it passes.
    EXPECT_FALSE(waitUntil([&] { return !reports().empty(); }, 1000));
    EXPECT_EQ(settings().outside(), std::nullopt);
    EXPECT_EQ(settings().shownWeather(), std::nullopt);
}

TEST_F(OutsideWeatherTest, AnOlderRequestNeverOverwritesTheAnswerOfANewerOne)
{
    // The first request's answer is kept back; every later one is answered at once.
    std::vector<HttpServer::Response> responses{
        HttpServer::Response::heldBack({200, R"({"weather":"rain"})"}),
        {500, QByteArray()},
        {200, R"({"weather":"snow"})"},
    };
    // Hands out one response per request in the order of arrival, from a list the test refills
    // later. Every request needs an entry, since taking from an empty list is undefined. The waits
    // between the wakes keep the order certain.
    m_server.setHandler([&](const HttpServer::Request&) {
        HttpServer::Response next = responses.front();
        responses.erase(responses.begin());
        return next;
    });
    settings().setMatchWeather(true);
    start();
    ASSERT_TRUE(m_server.waitForRequests(1));

    // A newer failure writes nothing, so the older answer that comes after it still counts.
    m_screen.wake();
    ASSERT_TRUE(m_server.waitForRequests(2));
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports()[0].name, u"outside weather failed"_s);
    // Lets the rain of the first request go. It makes the second report, although the failed
    // request was sent later.
    m_server.release();
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(settings().outside(), ScreenWeather::rain);

    // A newer answer does, so the older one that comes after it is dropped.
    responses = {HttpServer::Response::heldBack({200, R"({"weather":"leaves"})"}),
        HttpServer::Response::heldBack({500, QByteArray()}), {200, R"({"weather":"snow"})"}};
    // Requests 3 and 4 stay open with leaves and a failure, and request 5 is answered with snow at
    // once. That snow makes the third report.
    for (std::size_t sent = 3; sent <= 5; ++sent) {
        m_screen.wake();
        ASSERT_TRUE(m_server.waitForRequests(sent)); // in the order they were made
    }
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(settings().outside(), ScreenWeather::snow);
    // Both older outcomes come in now and must leave no trace: the leaves are not written, and the
    // failure is not reported.
    m_server.release();
    EXPECT_FALSE(waitUntil([&] { return reports().size() > 3; }, 1000)) << "neither answer nor failure";
    EXPECT_EQ(settings().outside(), ScreenWeather::snow);
}

} // namespace
} // namespace nivola::test
