#pragma once

#include "app/layer.h"
#include "kit/animation_ticker.h"
#include "platform/compositor.h"

#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::app {

// The pointer under the tray icon: two rings pulsing out of a steady ring around the icon, an
// arrow bobbing below them (above them, for an icon low on its screen) and the caption saying
// that the program lives there, kept inside the view. A desk window the pointer passes through;
// it fades as `setFade` says. Where nothing composites it shows only its steady ring, arrow and
// caption, opaque, and is cut to them.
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
    static constexpr double captionInset = 4; // the caption keeps this far inside the view

    // `ring`: the icon's centre in the view; `side`: the rings' diameter; `above`: the arrow and
    // caption stand above the rings. Without `compositor` it counts as composited.
    PointerView(QPointF ring, double side, bool above, Clock& clock, const Compositor* compositor = nullptr);

    QPointF ring() const { return m_ring; }
    double side() const { return m_side; }
    void setFade(double opacity);
    double fade() const { return m_fade; }
    // The caption's capsule, in the view, at this moment.
    QRectF captionRect() const;
    // The part of the view it draws in where nothing composites, at this moment; none otherwise.
    std::optional<QRegion> cut() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double elapsed() const;
    double bobOffset() const;
    QRectF arrowRect() const;
    void applyCut();

    QPointF m_ring;
    double m_side;
    bool m_above;
    Clock& m_clock;
    QPointer<const Compositor> m_compositor;
    double m_start;
    double m_fade = 0.0;
    AnimationTicker m_ticker;
};

} // namespace nivola::app
