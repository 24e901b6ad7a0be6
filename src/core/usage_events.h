#pragma once

#include "core/layer.h"

#include <QString>
#include <QVariantMap>
#include <mutex>
#include <optional>

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::core {

// An error as the error report describes it.
struct ReportedError {
    QString message; // what went wrong, in words
    QString domain; // with `code`: where the code comes from (a library's error kind); empty when none
    std::optional<int> code;
};

// Where the program reports what happens: switches, clicks, errors, places. Every report ends
// in `capture`, which decides what leaves the computer (AnalyticsEvents); the reports built on
// it are the same for every kind of events. Safe to call from any thread.
class UsageEvents {
public:
    virtual ~UsageEvents() = default;

    // The event `name` with `properties`. Returns at once; never fails towards the caller.
    virtual void capture(const QString& name, const QVariantMap& properties = {}) = 0;

    // What the events that leave the computer carry besides their own properties: the distinct
    // identifier (the machine's) and the launch properties, both set once at launch, and the
    // screens' target frame rates ("60, 120"), written by the weather engine. Events that go
    // nowhere keep none of them.
    virtual void setDistinctID(const QString& /*id*/) { }
    virtual void setLaunchProperties(const QVariantMap& /*properties*/) { }
    virtual void setWeatherFrameRates(const QString& /*rates*/) { }

    // The event "error": "where", and with an error its "message" (its first 500 characters),
    // "domain" and "code".
    void reportError(const QString& where, const std::optional<ReportedError>& error, QVariantMap properties = {});
    // The event "menu clicked" with "item" and, when given, "choice".
    void reportMenuClick(const QString& item, const std::optional<QString>& choice = std::nullopt);
    // Times a switch or feature across launches under "analyticsSince." followed by `feature`.
    // On: starts the watch unless it runs (the first start counts); returns nothing. Off: stops
    // it and returns the whole seconds it ran, nothing when it did not run.
    std::optional<qint64> featureStopwatch(const QString& feature, bool on);
    // The switch report: the event `name` followed by " on" or " off", the latter with
    // "seconds_on" when the switch's stopwatch ran.
    void trackToggle(const QString& name, bool on, QVariantMap properties = {});
    // The user moved to `place` (a window, a tab, an onboarding page); reports `event` with
    // "from" (the place left) and "seconds_on_from" (whole seconds spent there) when given.
    void enterPlace(
        const QString& place, const std::optional<QString>& event = std::nullopt, QVariantMap properties = {});
    // The last place entered, "none" before the first.
    QString currentPlace() const;

protected:
    UsageEvents(Defaults& defaults, Clock& clock);

    Defaults& defaults() const { return m_defaults; }
    Clock& clock() const { return m_clock; }

private:
    Defaults& m_defaults;
    Clock& m_clock;
    mutable std::mutex m_placeMutex; // guards the place: written on the GUI thread, read by any
    QString m_currentPlace;
    std::optional<double> m_placeEnteredAt; // media seconds
};

} // namespace nivola::core
