#pragma once

#include "app/layer.h"
#include "kit/animation_ticker.h"

#include <QPointF>
#include <QWidget>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::app {

// The pointer under the tray icon: two rings pulsing out of a steady ring around the icon, an
// arrow bobbing below them and the caption saying that the program lives there. A desk window
// the pointer passes through; it fades as `setFade` says.
class PointerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double pulseSeconds = 1.3;
    static constexpr double pulseDelay = 0.65; // the second ring after the first
    static constexpr double pulseGrowth = 1.9;
    static constexpr double bobSeconds = 0.55;
    static constexpr double bobDistance = 8;
    static constexpr double ringWidth = 3;
    static constexpr double columnDrop = 44; // the arrow and caption's centre below the rings' edge

    // `ring`: the icon's centre in the view; `side`: the rings' diameter.
    PointerView(QPointF ring, double side, Clock& clock);

    QPointF ring() const { return m_ring; }
    double side() const { return m_side; }
    void setFade(double opacity);
    double fade() const { return m_fade; }
    // The caption's capsule, in the view, at this moment.
    QRectF captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double elapsed() const;
    double bobOffset() const;

    QPointF m_ring;
    double m_side;
    Clock& m_clock;
    double m_start;
    double m_fade = 0.0;
    AnimationTicker m_ticker;
};

} // namespace nivola::app
