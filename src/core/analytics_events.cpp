/*
 * Turns a named usage event into one JSON request. capture() filters the name, merges the launch
 * properties with the context and the caller's values, and builds the body on the calling thread;
 * post() then sends it from the GUI thread, reached by a queued call when the event came from
 * elsewhere. The mutex guards the values handed in by the setters and is held just long enough to
 * copy them. The free functions at the end pass their arguments to the shared instance.
 */
#include "core/analytics_events.h"

#include "core/core_log.h"
#include "core/event_json.h"
#include "core/language_choice.h"
#include "core/launch_info.h"
#include "core/layer.h"
#include "core/usage_properties.h"
#include "platform/accessibility_options.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/display.h"
#include "platform/power_source.h"
#include "platform/power_state.h"

#include <QGuiApplication>
#include <QNetworkReply>
#include <QPalette>
#include <QScreen>
#include <QThread>

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

// A request is aborted after 15 seconds in which no bytes move, so a dead connection does not hold
// its reply for good.
constexpr int requestTimeoutMs = 15'000;
const QString eventPrefix = u"nivola-desktop: "_s;
const QString libraryName = u"nivola-desktop"_s;

bool onGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Keeps the order of `screens`, so the nth size and the nth rate of an event belong to the same
// screen. Each display's screen must not be null.
QStringList screenTexts(const std::vector<Display>& screens, QString (*text)(const QScreen&))
{
    QStringList texts;
    for (const Display& display : screens)
        texts.append(text(*display.screen));
    return texts;
}

QString screenRateText(const QScreen& screen)
{
    // The cast cuts the fraction off: 59.94 Hz is reported as "59".
    return QString::number(qint64(screen.refreshRate()));
}

} // namespace

const QStringList AnalyticsEvents::allowedEvents{
    u"app opened"_s, u"onboarding left"_s, u"onboarding finished"_s, u"play game"_s};

AnalyticsEvents::AnalyticsEvents(
    Defaults& defaults, Clock& clock, Readings readings, AnalyticsService service, QObject* parent)
    : QObject(parent)
    , UsageEvents(defaults, clock)
    , m_readings(readings)
    , m_service(std::move(service))
{
}

// The first call decides the thread the object and its network manager belong to, and post()
// relies on that being the GUI thread.
AnalyticsEvents& AnalyticsEvents::shared()
{
    // Kept for the whole process, as the events may come until the very end.
    static auto* events = new AnalyticsEvents(Defaults::standard(), Clock::system(),
        {PowerSource::system(), PowerState::system(), AccessibilityOptions::system()}, analyticsService());
    return *events;
}

void AnalyticsEvents::setLaunchProperties(const QVariantMap& properties)
{
    std::scoped_lock lock(m_mutex);
    m_launchProperties = properties;
}

void AnalyticsEvents::setDistinctID(const QString& id)
{
    std::scoped_lock lock(m_mutex);
    m_distinctID = id;
}

void AnalyticsEvents::setWeatherFrameRates(const QString& rates)
{
    std::scoped_lock lock(m_mutex);
    m_weatherFrameRates = rates;
}

QVariantMap AnalyticsEvents::contextProperties() const
{
    QVariantMap context{
        {u"place"_s, currentPlace()},
        {u"seconds_since_launch"_s, qint64(launchDate().secsTo(clock().wallNow()))},
        {u"low_power"_s, m_readings.power.lowPowerMode()},
        {u"thermal"_s, rawValue(m_readings.powerState.thermalState())},
        {u"on_battery"_s, m_readings.power.onBattery()},
        {u"language"_s, rawValue(currentLanguage())},
    };
    {
        std::scoped_lock lock(m_mutex);
        if (!m_weatherFrameRates.isEmpty())
            context.insert(u"frame_rates"_s, m_weatherFrameRates);
    }
    // Screens and palette may be read on the GUI thread only, so an event from a worker thread
    // carries just the values gathered above.
    if (!onGuiThread() || !qGuiApp)
        return context;
    const std::vector<Display> screens = displays();
    context.insert(u"screens"_s, qint64(screens.size()));
    context.insert(u"screen_sizes"_s, screenTexts(screens, screenSizeText).join(u", "_s));
    context.insert(u"screen_rates"_s, screenTexts(screens, screenRateText).join(u", "_s));
    // Lightness runs from 0 to 255: a window colour of 127 counts as dark, one of 128 as light.
    context.insert(u"dark_mode"_s, QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    context.insert(u"reduce_motion"_s, m_readings.accessibility.reduceMotion());
    context.insert(u"reduce_transparency"_s, m_readings.accessibility.reduceTransparency());
    return context;
}

void AnalyticsEvents::capture(const QString& name, const QVariantMap& properties)
{
    if (!allowedEvents.contains(name))
        return;
    if (m_service.endpoint.isEmpty())
        return;

    QVariantMap merged;
    {
        std::scoped_lock lock(m_mutex);
        merged = m_launchProperties;
    }
    // contextProperties() takes the mutex itself, and std::mutex is not recursive, so this call
    // has to stay outside the locked block above.
    merged.insert(contextProperties());
    // Inserting a map overwrites equal keys: a caller's "place" replaces the context's, while the
    // three keys set below replace even the caller's.
    merged.insert(properties);
    merged.insert(u"app"_s, libraryName);
    merged.insert(u"$lib"_s, libraryName);
    merged.insert(u"$process_person_profile"_s, false);

    QString distinctID;
    {
        std::scoped_lock lock(m_mutex);
        distinctID = m_distinctID;
    }
    if (distinctID.isEmpty())
        distinctID = analyticsInstallID(defaults());

    const QVariantMap event{
        {u"api_key"_s, m_service.projectKey},
        {u"event"_s, eventPrefix + name},
        {u"distinct_id"_s, distinctID},
        {u"properties"_s, merged},
        {u"timestamp"_s, clock().wallNow().toUTC().toString(Qt::ISODate)},
    };
    // An event that cannot be written as JSON is not sent at all: an empty request would only
    // be a malformed event on the other side.
    const std::optional<QByteArray> body = eventJson(event);
    if (!body) {
        qCWarning(lcCore, "usage event \"%s\" holds a value JSON cannot carry; not sent", qPrintable(name));
        return;
    }
    // The network manager may be used only on its own thread. The queued call owns a copy of the
    // body, and the timestamp was already taken, so waiting in the queue does not shift the
    // event's time.
    if (onGuiThread())
        post(*body);
    else
        QMetaObject::invokeMethod(
            this, [this, body = *body] { post(body); }, Qt::QueuedConnection);
}

void AnalyticsEvents::post(const QByteArray& body)
{
    QNetworkRequest request(m_service.endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setTransferTimeout(requestTimeoutMs);
    // A timeout or an error ends in `finished` too, so the reply is deleted on those paths as
    // well.
    QNetworkReply* reply = m_network.post(request, body);
    // The answer is of no interest: a lost event stays lost.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void capture(const QString& name, const QVariantMap& properties)
{
    AnalyticsEvents::shared().capture(name, properties);
}

void reportError(const QString& where, const std::optional<ReportedError>& error, const QVariantMap& properties)
{
    AnalyticsEvents::shared().reportError(where, error, properties);
}

void reportMenuClick(const QString& item, const std::optional<QString>& choice)
{
    AnalyticsEvents::shared().reportMenuClick(item, choice);
}

void trackToggle(const QString& name, bool on, const QVariantMap& properties)
{
    AnalyticsEvents::shared().trackToggle(name, on, properties);
}

void enterPlace(const QString& place, const std::optional<QString>& event, const QVariantMap& properties)
{
    AnalyticsEvents::shared().enterPlace(place, event, properties);
}

} // namespace nivola::core
