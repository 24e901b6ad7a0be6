/*
 * Draws download progress as an arc that glides to each new share. `setFraction` stores the target
 * and restarts the fade, whose callback moves `m_shown` and asks for a repaint; painting reads
 * only `m_shown`.
 */
#include "windows/download_ring.h"

#include "kit/kit_colours.h"
#include "kit/picture_tile.h"
#include "platform/clock_fade.h"
#include "windows/layer.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace nivola::windows {

DownloadRing::DownloadRing(Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ease = std::make_unique<ClockFade>(clock, [this](double progress) {
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress);
        // From 0.2 towards 0.6, an eased value of 0.5 shows 0.4.
        m_shown = m_easedFrom + (m_fraction - m_easedFrom) * eased;
        update();
    });
}

// Defined here because the header only declares ClockFade, and the unique_ptr needs the full type
// to delete it.
DownloadRing::~DownloadRing() = default;

void DownloadRing::setFraction(double fraction)
{
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    // Starting from what is drawn now keeps the arc from jumping when a new share comes in
    // mid-ease.
    m_easedFrom = m_shown;
    // Hidden, it stands where it will be shown.
    m_ease->start(0, 1, isVisible() ? easeSeconds : 0);
}

double DownloadRing::arc() const
{
    return std::max(m_fraction, leastArc);
}

QSize DownloadRing::sizeHint() const
{
    // As large as the picture it veils.
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
}

void DownloadRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath veil;
    veil.addRoundedRect(QRectF(rect()), PictureTile::cornerRadius, PictureTile::cornerRadius);
    painter.fillPath(veil, QColor::fromRgbF(0, 0, 0, float(veilOpacity)));
    const QRectF circle(
        QPointF(width() / 2.0 - diameter / 2, height() / 2.0 - diameter / 2), QSizeF(diameter, diameter));
    painter.setPen(QPen(withOpacity(Qt::white, trackOpacity), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    painter.setPen(QPen(Qt::white, lineWidth, Qt::SolidLine, Qt::RoundCap));
    // From the top, clockwise: Qt counts angles counter-clockwise in sixteenths of a degree.
    const double shown = std::max(m_shown, leastArc);
    // 90 * 16 is the top, and the minus sign turns clockwise: a share of 0.25 spans -1440, a
    // quarter turn.
    painter.drawArc(circle, 90 * 16, -int(std::lround(shown * 360 * 16)));
}

} // namespace nivola::windows
