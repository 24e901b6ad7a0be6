#pragma once

#include "kit/layer.h"

#include <QWidget>

class QPainter;

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

class ToggleSwitch;

// One setting that is on or off: a symbol in the accent blue, the setting's title over a line
// that explains it (wrapping as it needs), and a switch at the trailing edge.
class SwitchRow final : public QWidget {
    Q_OBJECT
public:
    // Draws a symbol into a square box (y downward) in a colour: one of kit/symbols.h.
    using Symbol = void (*)(QPainter& painter, const QRectF& box, const QColor& colour);

    static constexpr int spacing = 12;
    static constexpr int symbolSize = 18; // points
    static constexpr int symbolFrame = 22; // points wide
    static constexpr int titleSize = 13; // points
    static constexpr int explanationSize = 11; // points

    SwitchRow(Symbol symbol, const QString& title, const QString& explanation, Clock& clock, QWidget* parent = nullptr);

    bool isOn() const;
    // Shows `on` without reporting it as the user's.
    void setOn(bool on);
    ToggleSwitch* toggle() const { return m_switch; }

Q_SIGNALS:
    // The user flipped the switch to `on`.
    void switched(bool on);

private:
    ToggleSwitch* m_switch;
};

} // namespace nivola::kit
