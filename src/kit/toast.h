#pragma once

#include "kit/layer.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace nivola::platform {
class Clock;
class ClockTimer;
} // namespace nivola::platform

namespace nivola::kit {

// A short message that a window shows at its bottom and that goes away by itself 2 s after it
// was last shown. One per window, handed to the window's tabs. GUI thread only.
class Toast final : public QObject {
    Q_OBJECT
public:
    static constexpr double showSeconds = 2.0;

    explicit Toast(Clock& clock, QObject* parent = nullptr);
    ~Toast() override;

    // Shown while set.
    const std::optional<QString>& text() const { return m_text; }
    // Shows `message` at once, replacing one that is up, and restarts the 2 s.
    void show(const QString& message);

Q_SIGNALS:
    void textChanged(const std::optional<QString>& text);

private:
    void setText(std::optional<QString> text);

    Clock& m_clock;
    std::optional<QString> m_text;
    std::unique_ptr<ClockTimer> m_hiding;
};

} // namespace nivola::kit
