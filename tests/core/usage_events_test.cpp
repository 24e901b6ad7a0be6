/*
 * Checks the usage events from the moment they are captured to the JSON a local HTTP server
 * receives. A capture is first checked against the allowed names, then joined with the launch
 * properties and the state of the moment, written as JSON and posted; without a service it stops
 * before anything is gathered. Other tests cover the addresses the events may go to, the
 * properties that describe a launch, and the helpers for toggles, errors, clicks and places, which
 * run on a recorder instead of the network. Clock and power source are fakes, so times and reads
 * can be compared exactly.
 */
#include "core/analytics_events.h"
#include "core/event_json.h"
#include "core/layer.h"
#include "core/service_addresses.h"
#include "core/usage_properties.h"
#include "core_fixtures.h"
#include "platform/linux/desktop_accessibility_options.h"
#include "platform/linux/system_power_state.h"
#include "support/http_server.h"
#include "support/qt_printers.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

namespace nivola::core {
namespace {

using namespace Qt::StringLiterals;
using nlohmann::json;

const QString projectKey = u"phc_TestTestTestTestTestTestTestTestTestTestTest"_s;

// Makes the parent folders first, as QFile does not. On a failed open only this function returns,
// with the failure recorded.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The events of a machine whose thermal zones and desktop settings are folders the test writes.
class AnalyticsEventsTest : public ::testing::Test {
protected:
    // Parsing is told not to throw: a broken body gives a discarded value, which is not an object.
    // An index with no request behind it throws from at().
    json body(std::size_t i) const
    {
        const QByteArray& bytes = m_server.requests().at(i).body;
        return json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    }

    // Declared first because the members below build their paths from it, and destroyed last,
    // after those that use the files.
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::TestPowerSource m_power;
    const QString m_thermal = m_folder.filePath(u"thermal"_s);
    const QString m_config = m_folder.filePath(u"config"_s);
    // No connection of this name exists, so the object gets a disconnected bus and the state of
    // the real system cannot reach the test.
    SystemPowerState m_powerState{QDBusConnection(u"no bus"_s), m_thermal};
    DesktopAccessibilityOptions m_accessibility{QDBusConnection(u"no bus"_s), m_config};
    test::HttpServer m_server;
    // Declared last, since it is built from the members above, and therefore destroyed before
    // them.
    AnalyticsEvents m_events{
        m_defaults, m_clock, {m_power, m_powerState, m_accessibility}, {m_server.url(u"/i/v0/e/"_s), projectKey}};
};

TEST_F(AnalyticsEventsTest, OnlyTheFourNamedEventsLeave)
{
    // The allowed names must match exactly: "App opened" is dropped for its capital alone.
    for (const QString& name :
        {u"wind set"_s, u"menu clicked"_s, u"error"_s, u"effect turned on"_s, u"rainbow on"_s, u"App opened"_s}) {
        m_events.capture(name, {{u"x"_s, 1}});
    }
    // The power source counts its reads, so zero shows that the name is checked before the context
    // is collected.
    EXPECT_EQ(m_power.reads, 0) << "a dropped event gathers nothing";

    for (const QString& name : AnalyticsEvents::allowedEvents)
        m_events.capture(name);
    ASSERT_TRUE(m_server.waitForRequests(4));
    std::set<std::string> sent;
    // Goes through all requests that have arrived, not just four, so that a dropped event that got
    // out would show up in the set.
    for (std::size_t i = 0; i < m_server.requests().size(); ++i)
        sent.insert(body(i).value("event", ""));
    // Callers use the short names, and the prefix is added on the way out.
    const std::set<std::string> expected{"nivola-desktop: app opened", "nivola-desktop: onboarding left",
        "nivola-desktop: onboarding finished", "nivola-desktop: play game"};
    EXPECT_EQ(sent, expected);
}

TEST_F(AnalyticsEventsTest, AnEventCarriesTheLaunchTheMomentAndTheCallersProperties)
{
    // 2^53 + 1 is 9007199254740993, the first whole number a double cannot hold. Passing through
    // one would turn it into 9007199254740992 and fail the comparison below.
    const qint64 exact = (qint64(1) << 53) + 1;
    // The key "place" is given three values, "launch" here, "home" from enterPlace and "tab" from
    // the caller, to show which one wins.
    m_events.setLaunchProperties({{u"install_id"_s, u"install"_s}, {u"place"_s, u"launch"_s}, {u"cores"_s, 8}});
    m_events.setWeatherFrameRates(u"60, 120"_s);
    m_events.enterPlace(u"home"_s);
    m_events.capture(u"app opened"_s, {{u"place"_s, u"tab"_s}, {u"app"_s, u"mine"_s}, {u"seed"_s, exact}});
    ASSERT_TRUE(m_server.waitForRequests(1));

    const test::HttpServer::Request& request = m_server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/i/v0/e/");
    EXPECT_EQ(request.header("content-type"), "application/json");
    const json event = body(0);
    ASSERT_TRUE(event.is_object()) << request.body.toStdString();
    std::set<std::string> keys;
    for (const auto& [key, value] : event.items())
        keys.insert(key);
    // The whole set is compared, so an extra top-level key fails the test as well as a missing
    // one.
    EXPECT_EQ(keys, (std::set<std::string>{"api_key", "event", "distinct_id", "properties", "timestamp"}));
    EXPECT_EQ(event["api_key"], projectKey.toStdString());
    EXPECT_EQ(event["event"], "nivola-desktop: app opened");
    const QString timestamp = QString::fromStdString(event.value("timestamp", ""));
    // The manual clock moves only when told to, so the time can be compared exactly after the
    // fact.
    EXPECT_EQ(timestamp, m_clock.wallNow().toUTC().toString(Qt::ISODate));
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_s).match(timestamp).hasMatch())
        << "UTC, whole seconds: " << timestamp.toStdString();
    // No identifier was set so far, so the capture had to make one and store it.
    ASSERT_TRUE(m_defaults.text("analyticsID").has_value()) << "made for the distinct identifier";
    EXPECT_EQ(event["distinct_id"], m_defaults.text("analyticsID")->toStdString());

    const json& properties = event["properties"];
    EXPECT_EQ(properties["place"], "tab") << "the caller's properties win over the context";
    EXPECT_EQ(properties["app"], "nivola-desktop") << "and the library's names over the caller's";
    EXPECT_EQ(properties["$lib"], "nivola-desktop");
    EXPECT_EQ(properties["$process_person_profile"], false);
    EXPECT_EQ(properties["install_id"], "install");
    EXPECT_EQ(properties["cores"], 8);
    EXPECT_EQ(properties["seed"].get<qint64>(), exact) << "64-bit numbers stay exact";
    EXPECT_EQ(properties["frame_rates"], "60, 120");
    EXPECT_EQ(properties["on_battery"], false);
    EXPECT_EQ(properties["low_power"], false);
    EXPECT_EQ(properties["thermal"], "nominal");
    EXPECT_EQ(properties["reduce_motion"], false);
    EXPECT_EQ(properties["reduce_transparency"], false);
    EXPECT_TRUE(properties.contains("language"));
    EXPECT_TRUE(properties.contains("seconds_since_launch"));
    EXPECT_TRUE(properties.contains("screens")) << "captured on the GUI thread";

    // From here on the given identifier replaces the stored one.
    m_events.setDistinctID(u"machine"_s);
    m_events.capture(u"play game"_s);
    ASSERT_TRUE(m_server.waitForRequests(2));
    EXPECT_EQ(body(1)["distinct_id"], "machine");
}

TEST_F(AnalyticsEventsTest, AnEventFromAnotherThreadLeavesWithoutTheScreens)
{
    // Joined first, so capture() has returned before anything is checked. The request may still be
    // on its way, hence the wait.
    std::thread([&] { m_events.capture(u"play game"_s, {{u"mode"_s, u"computer"_s}}); }).join();
    ASSERT_TRUE(m_server.waitForRequests(1));
    const json properties = body(0)["properties"];
    EXPECT_EQ(properties["mode"], "computer");
    EXPECT_TRUE(properties.contains("place"));
    EXPECT_TRUE(properties.contains("thermal"));
    EXPECT_FALSE(properties.contains("screens"));
    EXPECT_FALSE(properties.contains("reduce_motion")) << "read on the GUI thread only";
}

TEST_F(AnalyticsEventsTest, TheContextTellsHowHotTheMachineRunsAndWhetherTheDesktopReducesMotion)
{
    // The kernel gives temperatures in thousandths of a degree, so this zone is at 91 °C.
    write(m_thermal + u"/thermal_zone0/temp"_s, "91000\n");
    // The same key stands in two groups with opposite values. Only the 0 under [KDE] means no
    // animations, so a reader that ignored groups could take the 1 and miss it.
    write(m_config + u"/kdeglobals"_s, "[General]\nAnimationDurationFactor=1\n[KDE]\nAnimationDurationFactor=0\n");
    m_events.capture(u"app opened"_s);
    ASSERT_TRUE(m_server.waitForRequests(1));
    const json properties = body(0)["properties"];
    EXPECT_EQ(properties["thermal"], "serious");
    EXPECT_EQ(properties["reduce_motion"], true);
    EXPECT_EQ(properties["reduce_transparency"], false);
}

// An event whose properties JSON cannot carry is not sent at all, not sent empty.
TEST_F(AnalyticsEventsTest, AnEventThatCannotBeWrittenIsNotSent)
{
    // JSON has no form for NaN or infinity, so these two captures must produce no request.
    m_events.capture(u"play game"_s, {{u"ratio"_s, std::nan("")}});
    m_events.capture(u"play game"_s, {{u"ratio"_s, std::numeric_limits<double>::infinity()}});
    m_events.capture(u"play game"_s, {{u"n"_s, 1}});
    ASSERT_TRUE(m_server.waitForRequests(1));
    // One more event after the first arrived: anything sent before it has arrived by then too.
    m_events.capture(u"play game"_s, {{u"n"_s, 2}});
    ASSERT_TRUE(m_server.waitForRequests(2));
    // Exactly two: the wait alone would also be satisfied by more.
    ASSERT_EQ(m_server.requests().size(), 2u);
    for (const auto& request : m_server.requests())
        EXPECT_FALSE(request.body.isEmpty());
    // The sum 1 + 2 holds in whichever order the two requests arrived.
    EXPECT_EQ(body(0)["properties"]["n"].get<int>() + body(1)["properties"]["n"].get<int>(), 3);
}

TEST(EventJson, RefusesWhatJsonCannotCarry)
{
    // QVariantMap keeps its keys sorted, so the text can be compared byte for byte.
    EXPECT_EQ(eventJson(QVariantMap{{u"a"_s, QVariantList{1, u"x"_s, true}}, {u"b"_s, 0.5}}),
        QByteArray(R"({"a":[1,"x",true],"b":0.5})"));
    // One bad value refuses the whole event, however deep it is nested.
    EXPECT_EQ(eventJson(QVariantMap{{u"a"_s, QVariantMap{{u"deep"_s, std::nan("")}}}}), std::nullopt);
    // An invalid QVariant is refused rather than written as null, and so is a type without a JSON
    // form, such as the QSize below.
    EXPECT_EQ(eventJson(QVariantMap{{u"a"_s, QVariant()}}), std::nullopt);
    EXPECT_EQ(eventJson(QVariantMap{{u"a"_s, QVariant::fromValue(QSize(1, 2))}}), std::nullopt);
}

TEST(AnalyticsEventsWithoutAService, SendNothing)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    test::ManualClock clock;
    test::TestPowerSource power;
    SystemPowerState powerState(QDBusConnection(u"no bus"_s), folder.filePath(u"thermal"_s));
    DesktopAccessibilityOptions accessibility(QDBusConnection(u"no bus"_s), folder.path());
    // The empty braces give a service with neither endpoint nor key.
    AnalyticsEvents events(defaults, clock, {power, powerState, accessibility}, {});
    events.capture(u"app opened"_s);
    EXPECT_EQ(power.reads, 0) << "nothing is even gathered";
    // The identifier is made on demand, so an event that goes nowhere must not leave one in the
    // settings.
    EXPECT_FALSE(defaults.contains("analyticsID"));
}

TEST(ServiceAddresses, TheEnvironmentOverridesTheBuildWithSafeAddressesOnly)
{
    struct Row {
        QString host;
        QUrl endpoint;
    };
    // A host with or without its closing slash leads to the same endpoint. Plain HTTP is accepted
    // for the loopback address but refused for any other host shown here.
    const Row rows[]{
        {u"https://events.example.com"_s, QUrl(u"https://events.example.com/i/v0/e/"_s)},
        {u"https://events.example.com/"_s, QUrl(u"https://events.example.com/i/v0/e/"_s)},
        {u"http://127.0.0.1:8080"_s, QUrl(u"http://127.0.0.1:8080/i/v0/e/"_s)},
        {u"http://events.example.com"_s, QUrl()},
        {u"ftp://events.example.com"_s, QUrl()},
        {u"not an address"_s, QUrl()},
    };
    for (const Row& row : rows) {
        QProcessEnvironment environment;
        environment.insert(u"NIVOLA_ANALYTICS_HOST"_s, row.host);
        environment.insert(u"NIVOLA_ANALYTICS_KEY"_s, projectKey);
        const AnalyticsService service = analyticsService(environment);
        EXPECT_EQ(service.endpoint, row.endpoint) << qPrintable(row.host);
        // The key is returned even when the host is refused, so a refusal shows in the endpoint
        // only.
        EXPECT_EQ(service.projectKey, projectKey);
    }
    QProcessEnvironment api;
    api.insert(u"NIVOLA_API_BASE"_s, u"https://api.example.com/"_s);
    api.insert(u"NIVOLA_API_BACKUP"_s, u"http://backup.example.com/"_s);
    EXPECT_EQ(apiBase(api), QUrl(u"https://api.example.com/"_s));
    EXPECT_EQ(apiBackup(api), QUrl()) << "not encrypted";
}

TEST(SuperProperties, DescribeTheLaunchInNineteenEntries)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    const QVariantMap launch = superProperties(defaults, u"ThinkPad X1"_s, true);
    // Finding each of these keys and then a total of 19 leaves no room for one that is not listed.
    // A new property needs both places changed.
    const QStringList expected{u"install_id"_s, u"session"_s, u"app_version"_s, u"app_build"_s, u"os_major"_s,
        u"os_version"_s, u"os_build"_s, u"model_id"_s, u"model"_s, u"chip"_s, u"cores"_s, u"ram_gb"_s, u"gpu"_s,
        u"has_battery"_s, u"rosetta"_s, u"region"_s, u"system_language"_s, u"timezone"_s, u"arch"_s};
    for (const QString& key : expected)
        EXPECT_TRUE(launch.contains(key)) << qPrintable(key);
    EXPECT_EQ(launch.size(), 19);
    // The install identifier is the one stored under "analyticsID", which ties the launch
    // properties to the default distinct identifier.
    EXPECT_EQ(launch[u"install_id"_s], defaults.text("analyticsID").value_or(QString()));
    EXPECT_EQ(launch[u"model"_s], u"ThinkPad X1"_s);
    EXPECT_EQ(launch[u"has_battery"_s], true);
    EXPECT_EQ(launch[u"rosetta"_s], false);
    EXPECT_GE(launch[u"cores"_s].toInt(), 1);
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+$"_s).match(launch[u"os_version"_s].toString()).hasMatch());
    EXPECT_FALSE(launch[u"gpu"_s].toString().isEmpty()) << "a renderer's name, or none";
    // A single value that JSON cannot carry would refuse the event, and these properties go out
    // with each one.
    EXPECT_TRUE(eventJson(launch).has_value());

    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // A screen of 1280 by 720 would read "1280x720@1".
    EXPECT_EQ(screenSizeText(*screen), u"%1x%2@1"_s.arg(screen->geometry().width()).arg(screen->geometry().height()));
}

// Works on a recorder that keeps each event's name and properties in a list. It sees events before
// the allowed names are applied, so "rainbow on" turns up here although it would not be sent.
class UsageReportsTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    test::ManualClock m_clock;
    test::RecordedEvents m_events{m_defaults, m_clock};
};

TEST_F(UsageReportsTest, TheStopwatchCountsFromTheFirstStart)
{
    // The first start writes the time into the defaults, from where the matching off reads it.
    m_events.trackToggle(u"rainbow"_s, true);
    EXPECT_TRUE(m_defaults.real("analyticsSince.rainbow").has_value()) << "written though the event is dropped";
    m_clock.advance(40);
    // A second on does not restart the count: 40 + 50.7 gives 90.7 seconds since the first one,
    // reported as 90 whole seconds.
    m_events.trackToggle(u"rainbow"_s, true);
    m_clock.advance(50.7);
    m_events.trackToggle(u"rainbow"_s, false);
    // The first off removed the stored start, so this one has nothing to measure from and carries
    // no properties.
    m_events.trackToggle(u"rainbow"_s, false);

    ASSERT_EQ(m_events.names(), (QStringList{u"rainbow on"_s, u"rainbow on"_s, u"rainbow off"_s, u"rainbow off"_s}));
    EXPECT_EQ(m_events.events[2].properties, (QVariantMap{{u"seconds_on"_s, qint64(90)}}));
    EXPECT_TRUE(m_events.events[3].properties.isEmpty()) << "a second off has no time";
    EXPECT_FALSE(m_defaults.contains("analyticsSince.rainbow"));

    // A damaged start gives no time, but it is cleared all the same so that it cannot spoil the
    // next measurement.
    m_defaults.setText("analyticsSince.snow", u"yesterday"_s);
    EXPECT_EQ(m_events.featureStopwatch(u"snow"_s, false), std::nullopt) << "not a number";
    EXPECT_FALSE(m_defaults.contains("analyticsSince.snow")) << "removed in every case";
}

TEST_F(UsageReportsTest, ErrorsClicksAndPlaces)
{
    // The message is longer than the 500 characters kept, and the extra property is merged in
    // beside the error's own fields.
    m_events.reportError(u"sync"_s, ReportedError{QString(800, u'x'), u"QNetworkReply"_s, 3}, {{u"try"_s, 2}});
    // The empty domain and the absent code are left out of the properties, not sent as blanks.
    // With no error at all, as in the next call, only the location remains.
    m_events.reportError(u"save"_s, ReportedError{u"disk full"_s, {}, std::nullopt});
    m_events.reportError(u"wake"_s, std::nullopt);
    m_events.reportMenuClick(u"snow"_s);
    m_events.reportMenuClick(u"wind"_s, u"strongLeft"_s);
    // There is no earlier place yet, so the event reports "none" and 0 seconds.
    m_events.enterPlace(u"onboarding 1"_s, u"onboarding left"_s, {{u"page"_s, 1}});
    // The 12.5 seconds spent in the first place are reported as 12 when the next one is entered.
    m_clock.advance(12.5);
    m_events.enterPlace(u"home"_s, u"home opened"_s);
    // Without an event name the place changes silently: eight calls were made, and seven events
    // are expected.
    m_events.enterPlace(u"friends"_s);

    ASSERT_EQ(m_events.names(),
        (QStringList{u"error"_s, u"error"_s, u"error"_s, u"menu clicked"_s, u"menu clicked"_s, u"onboarding left"_s,
            u"home opened"_s}));
    const QVariantMap& first = m_events.events[0].properties;
    EXPECT_EQ(first[u"message"_s].toString(), QString(500, u'x'));
    EXPECT_EQ(first[u"domain"_s], u"QNetworkReply"_s);
    EXPECT_EQ(first[u"code"_s], 3);
    EXPECT_EQ(first[u"where"_s], u"sync"_s);
    EXPECT_EQ(first[u"try"_s], 2);
    EXPECT_EQ(m_events.events[1].properties, (QVariantMap{{u"where"_s, u"save"_s}, {u"message"_s, u"disk full"_s}}));
    EXPECT_EQ(m_events.events[2].properties, (QVariantMap{{u"where"_s, u"wake"_s}}));
    EXPECT_EQ(m_events.events[3].properties, (QVariantMap{{u"item"_s, u"snow"_s}}));
    EXPECT_EQ(m_events.events[4].properties, (QVariantMap{{u"item"_s, u"wind"_s}, {u"choice"_s, u"strongLeft"_s}}));
    EXPECT_EQ(m_events.events[5].properties,
        (QVariantMap{{u"page"_s, 1}, {u"from"_s, u"none"_s}, {u"seconds_on_from"_s, qint64(0)}}));
    EXPECT_EQ(m_events.events[6].properties,
        (QVariantMap{{u"from"_s, u"onboarding 1"_s}, {u"seconds_on_from"_s, qint64(12)}}));
    // The silent move still counts, so later events would name this place.
    EXPECT_EQ(m_events.currentPlace(), u"friends"_s);
}

} // namespace
} // namespace nivola::core
