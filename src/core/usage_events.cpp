/*
 * Builds the reports shared by the kinds of usage events and hands them to the virtual `capture`.
 * Switch times are measured on the wall clock and kept in the defaults, so they outlast the
 * process; the current place and the time of entering it live only in memory, behind a mutex.
 */
#include "core/usage_events.h"

#include "core/layer.h"
#include "platform/clock.h"
#include "platform/defaults.h"

#include <cmath>

namespace nivola::core {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype longestMessage = 500; // characters of an error's description that are sent

QString stopwatchKey(const QString& feature)
{
    return u"analyticsSince."_s + feature;
}

// The first `count` characters of `text`, never half a surrogate pair.
QString firstCharacters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    // Cutting after a high surrogate would split a character: with a count of 500 and a pair at
    // indexes 499 and 500, 499 characters are kept.
    if (text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

UsageEvents::UsageEvents(Defaults& defaults, Clock& clock)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_currentPlace(u"none"_s)
{
}

void UsageEvents::reportError(const QString& where, const std::optional<ReportedError>& error, QVariantMap properties)
{
    properties.insert(u"where"_s, where);
    if (error) {
        properties.insert(u"message"_s, firstCharacters(error->message, longestMessage));
        // The code goes out only with its domain, since the number means nothing without knowing
        // whose it is.
        if (!error->domain.isEmpty() && error->code) {
            properties.insert(u"domain"_s, error->domain);
            properties.insert(u"code"_s, *error->code);
        }
    }
    capture(u"error"_s, properties);
}

void UsageEvents::reportMenuClick(const QString& item, const std::optional<QString>& choice)
{
    QVariantMap properties{{u"item"_s, item}};
    if (choice)
        properties.insert(u"choice"_s, *choice);
    capture(u"menu clicked"_s, properties);
}

std::optional<qint64> UsageEvents::featureStopwatch(const QString& feature, bool on)
{
    const QString key = stopwatchKey(feature);
    // Wall time, because the start may have been stored by an earlier launch.
    const double now = double(m_clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
    const std::optional<double> since = m_defaults.real(key);
    if (on) {
        if (!since)
            m_defaults.setReal(key, now);
        return std::nullopt;
    }
    // The start was read above, so it can go now; the next switch to on begins a new run.
    m_defaults.remove(key);
    if (!since)
        return std::nullopt;
    return qint64(std::trunc(now - *since));
}

void UsageEvents::trackToggle(const QString& name, bool on, QVariantMap properties)
{
    // Called for on as well, which starts the watch and gives no seconds, so only an off report
    // can carry them.
    if (const auto seconds = featureStopwatch(name, on))
        properties.insert(u"seconds_on"_s, *seconds);
    capture(name + (on ? u" on"_s : u" off"_s), properties);
}

void UsageEvents::enterPlace(const QString& place, const std::optional<QString>& event, QVariantMap properties)
{
    const double now = m_clock.now();
    {
        std::scoped_lock lock(m_placeMutex);
        // The first place has no predecessor, so its report reads "none" and 0 seconds.
        if (!m_placeEnteredAt)
            m_placeEnteredAt = now;
        properties.insert(u"from"_s, m_currentPlace);
        properties.insert(u"seconds_on_from"_s, qint64(std::trunc(now - *m_placeEnteredAt)));
        m_currentPlace = place;
        m_placeEnteredAt = now;
    }
    // The lock is released by now, so a `capture` that asks for `currentPlace()` does not
    // deadlock.
    if (event)
        capture(*event, properties);
}

QString UsageEvents::currentPlace() const
{
    std::scoped_lock lock(m_placeMutex);
    return m_currentPlace;
}

} // namespace nivola::core
