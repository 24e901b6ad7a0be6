#include "app/pointer_view.h"

#include "app/layer.h"
#include "core/language_choice.h"
#include "kit/kit_colours.h"
#include "platform/clock.h"
#include "platform/desk_window.h"
#include "texts/strings.h"

#include <QPainter>
#include <QPainterPath>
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

double easeOut(double t)
{
    return 1.0 - (1.0 - t) * (1.0 - t);
}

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

PointerView::PointerView(QPointF ring, double side, Clock& clock)
    : m_ring(ring)
    , m_side(side)
    , m_clock(clock)
    , m_start(clock.now())
    , m_ticker(clock, [this](double) {
        update();
        return true;
    })
{
    makeDeskWindow(*this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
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
    const double up = easeInOut(cycle <= 1.0 ? cycle : 2.0 - cycle);
    return bobDistance * (1.0 - up);
}

QRectF PointerView::captionRect() const
{
    const QString caption = strings(currentLanguage()).helpers.pointer;
    const double width = QFontMetricsF(captionFont()).horizontalAdvance(caption) + 2 * captionPadding;
    const double columnHeight = arrowHeight + columnSpacing + captionHeight;
    const double columnTop = m_ring.y() + m_side / 2 + columnDrop - columnHeight / 2 + bobOffset();
    return {m_ring.x() - width / 2, columnTop + arrowHeight + columnSpacing, width, captionHeight};
}

void PointerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_fade <= 0.0)
        return;
    painter.setOpacity(m_fade);
    const QColor blue = accentBlue();
    const QRectF ringBox(m_ring - QPointF(m_side / 2, m_side / 2), QSizeF(m_side, m_side));
    painter.setBrush(Qt::NoBrush);

    // The pulsing rings grow to 1.9 times while they fade, one after the other.
    for (int i = 0; i < 2; ++i) {
        const double since = elapsed() - i * pulseDelay;
        const double progress = since < 0 ? 0.0 : easeOut(std::fmod(since, pulseSeconds) / pulseSeconds);
        const double scale = 1.0 + (pulseGrowth - 1.0) * progress;
        painter.setPen(QPen(withOpacity(blue, ringOpacity * (1.0 - progress)), ringWidth));
        painter.drawEllipse(m_ring, m_side / 2 * scale, m_side / 2 * scale);
    }

    // The steady ring with its glow.
    for (int stroke = int(glowRadius / glowStep); stroke > 0; --stroke) {
        const double spread = stroke * glowStep;
        const double layer = glowOpacity * glowStep / glowRadius * (1.0 - spread / glowRadius);
        painter.setPen(QPen(withOpacity(blue, layer), ringWidth + spread));
        painter.drawEllipse(ringBox);
    }
    painter.setPen(QPen(blue, ringWidth));
    painter.drawEllipse(ringBox);

    const QRectF caption = captionRect();
    const QRectF arrow(
        m_ring.x() - arrowWidth / 2, caption.top() - columnSpacing - arrowHeight, arrowWidth, arrowHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(Qt::black, shadowOpacity));
    painter.drawPath(upArrow(arrow.translated(0, 1)));
    painter.setBrush(blue);
    painter.drawPath(upArrow(arrow));

    QPainterPath capsule;
    capsule.addRoundedRect(caption, captionHeight / 2, captionHeight / 2);
    painter.fillPath(capsule.translated(0, 2), withOpacity(Qt::black, shadowOpacity));
    painter.fillPath(capsule, blue);
    painter.setFont(captionFont());
    painter.setPen(Qt::white);
    painter.drawText(caption, Qt::AlignCenter, strings(currentLanguage()).helpers.pointer);
}

} // namespace nivola::app
