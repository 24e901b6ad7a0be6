#pragma once

#include "core/layer.h"
#include "core/service_addresses.h"
#include "core/usage_events.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

namespace nivola::platform {
class AccessibilityOptions;
class PowerSource;
class PowerState;
} // namespace nivola::platform

namespace nivola::core {

// The usage events that leave the computer: only "app opened", "onboarding left",
// "onboarding finished" and "play game"; every other name is dropped before anything is
// gathered. An allowed event takes the launch properties, the context of the moment and the
// caller's properties (later ones win) and is posted as JSON to the analytics service, once,
// with no retry; nothing is sent while the service has no address.
class AnalyticsEvents final : public QObject, public UsageEvents {
    Q_OBJECT
public:
    static const QStringList allowedEvents;

    // What the context of an event reads of the machine and the desktop.
    struct Readings {
        PowerSource& power;
        const PowerState& powerState; // the thermal state
        const AccessibilityOptions& accessibility;
    };

    // Lives on the GUI thread, where it posts; `capture` may be called from any thread.
    AnalyticsEvents(
        Defaults& defaults, Clock& clock, Readings readings, AnalyticsService service, QObject* parent = nullptr);

    // The program's events: the user's defaults, the system clock, power readings and
    // accessibility options, and the service the build and the environment name. Made on first
    // use, on the GUI thread.
    static AnalyticsEvents& shared();

    void capture(const QString& name, const QVariantMap& properties = {}) override;

    // Filled once by the application at start, before the launch event.
    void setLaunchProperties(const QVariantMap& properties) override;
    // The events' distinct identifier: the machine's; the install identifier while empty.
    void setDistinctID(const QString& id) override;
    void setWeatherFrameRates(const QString& rates) override;

    // What is true at the moment of an event. The screens, the appearance and the like are read
    // on the GUI thread only; elsewhere they are left out.
    QVariantMap contextProperties() const;

private:
    void post(const QByteArray& body);

    const Readings m_readings;
    const AnalyticsService m_service;
    QNetworkAccessManager m_network;
    mutable std::mutex m_mutex; // guards the three values below
    QVariantMap m_launchProperties;
    QString m_distinctID;
    QString m_weatherFrameRates;
};

// The program's usage events, for code that holds no reference to them: the same as
// AnalyticsEvents::shared().
void capture(const QString& name, const QVariantMap& properties = {});
void reportError(const QString& where, const std::optional<ReportedError>& error, const QVariantMap& properties = {});
void reportMenuClick(const QString& item, const std::optional<QString>& choice = std::nullopt);
void trackToggle(const QString& name, bool on, const QVariantMap& properties = {});
void enterPlace(
    const QString& place, const std::optional<QString>& event = std::nullopt, const QVariantMap& properties = {});

} // namespace nivola::core
