#pragma once

#include "kit/animation_ticker.h"
#include "kit/layer.h"
#include "kit/spring.h"

#include <QAbstractButton>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::kit {

// An on/off switch: a white knob that slides along a capsule track, the accent blue while on.
// A click anywhere on the track flips it.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int trackWidth = 38;
    static constexpr int trackHeight = 22;

    explicit ToggleSwitch(Clock& clock, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRectF track() const;
    void follow(bool on);

    Spring m_knob; // 0 off, 1 on
    AnimationTicker m_ticker;
};

} // namespace nivola::kit
