/*
 * Paints an avatar as a round picture over a soft shadow. The static `paint` does the drawing for
 * this widget and for `AvatarGrid`; the widget adds a margin for the shadow and fetches its
 * picture at each paint, so `setAvatar` needs only a repaint.
 */
#include "play/avatar_view.h"

#include "play/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace nivola::play {

namespace {

constexpr double shadowOpacity = 0.25;
constexpr double shadowBlur = 0.06; // of the size
constexpr double shadowDrop = 0.03; // of the size, downwards

} // namespace

AvatarView::AvatarView(AvatarImages images, int avatar, int size, QWidget* parent)
    : QWidget(parent)
    , m_images(std::move(images))
    , m_avatar(avatar)
    , m_size(size)
{
    setFixedSize(sizeHint());
}

// The shadow reaches furthest at the bottom, by blur plus drop, and that room is kept on every
// side. A size of 40 needs 3.6, rounded up to 4.
int AvatarView::shadowMargin(int size)
{
    return int(std::ceil(size * (shadowBlur + shadowDrop)));
}

void AvatarView::paint(QPainter& painter, const QRectF& frame, const QImage& picture)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double size = frame.width();
    const double blur = size * shadowBlur;
    const QPointF centre = frame.center() + QPointF(0, size * shadowDrop);
    const double reach = size / 2 + blur;
    QRadialGradient shadow(centre, reach);
    // At size 100 the blur is 6: full shade out to 44, fading to nothing at 56.
    const double edge = (size / 2 - blur) / reach;
    shadow.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(shadowOpacity)));
    shadow.setColorAt(std::max(0.0, edge), QColor::fromRgbF(0, 0, 0, float(shadowOpacity)));
    shadow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(centre, reach, reach);

    QPainterPath circle;
    circle.addEllipse(frame);
    // Set after the shadow, which spills outside the circle; the final `restore` lifts it for the
    // caller's further drawing.
    painter.setClipPath(circle);
    // A faint disc under the picture, so a picture with clear parts still reads as a round avatar.
    painter.fillPath(circle, QColor::fromRgbF(1, 1, 1, 0.12f));
    painter.drawImage(frame, picture);
    painter.restore();
}

void AvatarView::setAvatar(int avatar)
{
    if (avatar == m_avatar)
        return;
    m_avatar = avatar;
    update();
}

QSize AvatarView::sizeHint() const
{
    const int side = m_size + 2 * shadowMargin(m_size);
    return {side, side};
}

void AvatarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int margin = shadowMargin(m_size);
    paint(painter, QRectF(margin, margin, m_size, m_size), m_images ? m_images(m_avatar) : QImage());
}

} // namespace nivola::play
