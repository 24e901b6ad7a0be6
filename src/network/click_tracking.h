#pragma once

#include "network/layer.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <set>

class QCoreApplication;
class QMouseEvent;
class QWindow;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::network {

// Turns every left or right mouse press in one of the program's own windows into the usage
// event "click": where in the window, which button, modifiers and click count, and what was hit,
// named by its accessibility role and label or by the label the clicked piece left in
// `lastClickLabel`. Labels that could carry personal data become "(private)". The event is built
// at the press and sent 0.2 s later, when the clicked piece has had its chance to name itself;
// tab switches and clicks during the onboarding are not sent. Mouse events pass on unchanged.
// GUI thread only.
class ClickTracking final : public QObject {
    Q_OBJECT
public:
    static constexpr double namingDelay = 0.2; // seconds between the press and the event
    static constexpr int longestWalk = 6; // accessible elements looked at, from the one hit up
    static constexpr qsizetype longestLabel = 60; // characters
    static constexpr double largestCoordinate = 1e9; // beyond this a position is unreadable

    // The roles whose label is worth reading.
    static const std::set<QAccessible::Role> clickRoles;

    // `computerName`: the computer's name, which no label may carry; none when it has none.
    ClickTracking(UsageEvents& events, Clock& clock, std::optional<QString> computerName, QObject* parent = nullptr);

    // Watches every mouse press that `app` delivers to a window.
    void install(QCoreApplication& app);

    // The first stage, at a mouse press in `window`: reads the position and the element hit and
    // schedules the event.
    void trackClick(QWindow* window, const QMouseEvent& event);

    // "(private)" when `text` holds an at sign or the computer's name (in any case); otherwise
    // `text` with line feeds as spaces, cut to 60 characters.
    static QString cleanLabel(const QString& text, const std::optional<QString>& computerName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void describeElement(QWindow* window, const QPointF& position, QVariantMap& properties) const;
    bool countsAsSecondClick(QWindow* window, const QMouseEvent& event);
    void finish(QVariantMap properties);

    UsageEvents& m_events;
    Clock& m_clock;
    const std::optional<QString> m_computerName;
    // The last press whose event waits to be sent, so the double click that follows it at once
    // makes it a second click rather than an event of its own.
    std::weak_ptr<QVariantMap> m_lastPress;
    QPointer<QWindow> m_lastPressWindow;
    quint64 m_lastPressTime = 0;
};

} // namespace nivola::network
