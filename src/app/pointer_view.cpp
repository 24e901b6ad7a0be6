/*
 * Draws the pointer from the time since it was made, so the bob and the pulses need no state of
 * their own. Each tick recuts the window's mask and asks for a repaint. `captionRect` places the
 * caption, `arrowRect` hangs the arrow on it, and both `cut` and `paintEvent` build their shapes
 * from these two, so a change to a shape in one has to be made in the other.
 */
#include "app/pointer_view.h"

#include "app/layer.h"
#include "core/language_choice.h"
#include "kit/kit_colours.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desk_window.h"
#include "texts/strings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace nivola::app {

namespace {

constexpr double ringOpacity = 0.9;
constexpr double glowOpacity = 0.8;
constexpr double glowRadius = 6;
constexpr double glowStep = 2; // the glow is drawn as widening, fainter strokes
constexpr double arrowHeight = 26;
constexpr double arrowWidth = 22;
constexpr double columnSpacing = 6;
constexpr int captionSize = 13; // points
constexpr double captionPadding = 12;
constexpr double captionHeight = 28;
constexpr double shadowOpacity = 0.25;

// Fast at first, then slowing: 0.5 gives 0.75.
double easeOut(double t)
{
    return 1.0 - (1.0 - t) * (1.0 - t);
}

// Slow at both ends; the halves meet at 0.5, and 0.25 gives 0.125.
double easeInOut(double t)
{
    return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
}

QFont captionFont()
{
    QFont font;
    font.setPixelSize(captionSize);
    font.setWeight(QFont::Bold);
    return font;
}

// An upward arrow filling `box`: a head over a shaft.
QPainterPath upArrow(const QRectF& box)
{
    const double shaft = box.width() * 0.34;
    const double head = box.height() * 0.5;
    QPainterPath path(QPointF(box.center().x(), box.top()));
    path.lineTo(box.right(), box.top() + head);
    path.lineTo(box.center().x() + shaft / 2, box.top() + head);
    path.lineTo(box.center().x() + shaft / 2, box.bottom());
    path.lineTo(box.center().x() - shaft / 2, box.bottom());
    path.lineTo(box.center().x() - shaft / 2, box.top() + head);
    path.lineTo(box.left(), box.top() + head);
    path.closeSubpath();
    return path;
}

} // namespace

PointerView::PointerView(QPointF ring, double side, bool above, Clock& clock, const Compositor* compositor)
    : m_ring(ring)
    , m_side(side)
    , m_above(above)
    , m_clock(clock)
    , m_compositor(compositor)
    , m_start(clock.now())
    , m_ticker(clock, [this](double) {
        // The bob moves the shapes, so the mask is recut before the repaint. The ticker is the
        // last member, made after and destroyed before the others this callback reads.
        applyCut();
        update();
        return true;
    })
{
    makeDeskWindow(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_compositor) {
        connect(m_compositor.data(), &Compositor::activeChanged, this, [this] {
            applyCut();
            update();
        });
    }
    m_ticker.wake();
}

void PointerView::setFade(double opacity)
{
    m_fade = std::clamp(opacity, 0.0, 1.0);
    update();
}

double PointerView::elapsed() const
{
    return m_clock.now() - m_start;
}

double PointerView::bobOffset() const
{
    // Down while the bob is off, up while on, back and forth.
    const double cycle = std::fmod(elapsed(), 2.0 * bobSeconds) / bobSeconds;
    // The offset starts at 8, is 0 after 0.55 s and 8 again after 1.1 s; at 0.825 s the cycle is
    // 1.5, `up` is 0.5 and the offset 4.
    const double up = easeInOut(cycle <= 1.0 ? cycle : 2.0 - cycle);
    return bobDistance * (1.0 - up);
}

QRectF PointerView::captionRect() const
{
    const QString caption = strings(currentLanguage()).helpers.pointer;
    const double most = width() - 2 * captionInset;
    const double wide = std::min(most, QFontMetricsF(captionFont()).horizontalAdvance(caption) + 2 * captionPadding);
    const double columnHeight = arrowHeight + columnSpacing + captionHeight;
    // The column's middle, away from the rings; the bob moves it further away and back.
    const double drop = m_side / 2 + columnDrop + bobOffset();
    const double middle = m_above ? m_ring.y() - drop : m_ring.y() + drop;
    // The column is 60 high. For a ring at y 20 with side 40 and no bob, `drop` is 64 and the
    // middle 84, so below the rings the caption's top is 86 and the arrow's 54.
    const double top = m_above ? middle - columnHeight / 2 : middle + columnHeight / 2 - captionHeight;
    // `std::clamp` needs its lower bound not above the upper, hence the `std::max`; a caption as
    // wide as allowed lands exactly on the inset.
    const double left
        = std::clamp(m_ring.x() - wide / 2, captionInset, std::max(captionInset, width() - captionInset - wide));
    return {left, top, wide, captionHeight};
}

QRectF PointerView::arrowRect() const
{
    const QRectF caption = captionRect();
    const double top = m_above ? caption.bottom() + columnSpacing : caption.top() - columnSpacing - arrowHeight;
    // The arrow stays centred on the ring even where the view's edge pushes the caption sideways.
    return {m_ring.x() - arrowWidth / 2, top, arrowWidth, arrowHeight};
}

std::optional<QRegion> PointerView::cut() const
{
    if (!m_compositor || m_compositor->active())
        return std::nullopt;
    // One pixel of slack on both sides of the pen: side 40 keeps radii 17.5 to 22.5 for a stroke
    // from 18.5 to 21.5.
    const double outer = m_side / 2 + ringWidth / 2 + 1;
    const double inner = m_side / 2 - ringWidth / 2 - 1;
    const auto circle = [this](double radius) {
        return QRegion(
            QRectF(m_ring - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)).toAlignedRect(), QRegion::Ellipse);
    };
    QPainterPath caption;
    caption.addRoundedRect(captionRect(), captionHeight / 2, captionHeight / 2);
    QPainterPath arrow = upArrow(arrowRect());
    // Mirrors the arrow about its box's middle so that it points down at the rings; in a box from
    // 54 to 80 the tip moves from 54 to 80.
    if (m_above)
        arrow = QTransform().translate(0, 2 * arrowRect().center().y()).scale(1, -1).map(arrow);
    return circle(outer).subtracted(circle(inner)) + QRegion(caption.toFillPolygon().toPolygon())
        + QRegion(arrow.toFillPolygon().toPolygon());
}

void PointerView::applyCut()
{
    const std::optional<QRegion> drawn = cut();
    // The region is in whole pixels, so a tick that rounds to the same one skips `setMask`.
    if (!drawn)
        clearMask();
    else if (*drawn != mask())
        setMask(*drawn);
}

void PointerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Source mode overwrites the old frame with transparency; blending transparent over it would
    // leave it there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_fade <= 0.0)
        return;
    // Where nothing composites, a see-through pixel shows black: only whole shapes, opaque.
    const bool cutOut = cut().has_value();
    painter.setRenderHint(QPainter::Antialiasing, !cutOut);
    // When cut there is no half fade: any value above 0 shows the shapes in full.
    painter.setOpacity(cutOut ? 1.0 : m_fade);
    const QColor blue = accentBlue();
    const QRectF ringBox(m_ring - QPointF(m_side / 2, m_side / 2), QSizeF(m_side, m_side));
    painter.setBrush(Qt::NoBrush);

    if (!cutOut) {
        // The pulsing rings grow to 1.9 times while they fade, one after the other.
        for (int i = 0; i < 2; ++i) {
            // The second ring waits at its starting size for 0.65 s. At that moment the first has
            // progress 0.75, scale 1.675 and opacity 0.225.
            const double since = elapsed() - i * pulseDelay;
            const double progress = since < 0 ? 0.0 : easeOut(std::fmod(since, pulseSeconds) / pulseSeconds);
            const double scale = 1.0 + (pulseGrowth - 1.0) * progress;
            painter.setPen(QPen(withOpacity(blue, ringOpacity * (1.0 - progress)), ringWidth));
            painter.drawEllipse(m_ring, m_side / 2 * scale, m_side / 2 * scale);
        }
        // The steady ring's glow.
        for (int stroke = int(glowRadius / glowStep); stroke > 0; --stroke) {
            const double spread = stroke * glowStep;
            // From outside in, the strokes are 9, 7 and 5 wide with opacities 0, 0.089 and 0.178;
            // they overlap, so the glow adds up towards the ring.
            const double layer = glowOpacity * glowStep / glowRadius * (1.0 - spread / glowRadius);
            painter.setPen(QPen(withOpacity(blue, layer), ringWidth + spread));
            painter.drawEllipse(ringBox);
        }
    }
    painter.setPen(QPen(blue, ringWidth));
    painter.drawEllipse(ringBox);

    const QRectF caption = captionRect();
    const QRectF arrowBox = arrowRect();
    QPainterPath arrow = upArrow(arrowBox);
    if (m_above)
        arrow = QTransform().translate(0, 2 * arrowBox.center().y()).scale(1, -1).map(arrow);
    painter.setPen(Qt::NoPen);
    if (!cutOut) {
        painter.setBrush(withOpacity(Qt::black, shadowOpacity));
        painter.drawPath(arrow.translated(0, 1));
    }
    painter.setBrush(blue);
    painter.drawPath(arrow);

    QPainterPath capsule;
    capsule.addRoundedRect(caption, captionHeight / 2, captionHeight / 2);
    if (!cutOut)
        painter.fillPath(capsule.translated(0, 2), withOpacity(Qt::black, shadowOpacity));
    painter.fillPath(capsule, blue);
    painter.setFont(captionFont());
    // Replaces the `NoPen` set for the arrow, with which no text would be drawn.
    painter.setPen(Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(caption, Qt::AlignCenter, strings(currentLanguage()).helpers.pointer);
}

} // namespace nivola::app
