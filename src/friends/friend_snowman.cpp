/*
 * Paints a snowman from filled paths in fixed design units, later shapes covering earlier ones.
 * The widget's paint event and outside callers share the static draw, so both give the same
 * picture.
 */
#include "friends/friend_snowman.h"

#include "friends/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nivola::friends {

namespace {

QColor coal()
{
    return QColor::fromRgbF(0.11f, 0.11f, 0.13f);
}

QPainterPath ellipse(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

QPainterPath rounded(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), 2, 2);
    return path;
}

} // namespace

FriendSnowman::FriendSnowman(const QColor& scarf, QWidget* parent)
    : QWidget(parent)
    , m_scarf(scarf)
{
    // Leaves the pixels around the figure see-through, so the row behind shows.
    setAttribute(Qt::WA_TranslucentBackground);
}

void FriendSnowman::draw(QPainter& painter, const QRectF& area, const QColor& scarf)
{
    // The smaller ratio keeps the whole figure inside. An area of 80 × 48 gives min(2, 1) = 1, so
    // the figure fills the left 40 units and the rest stays empty.
    const double scale = std::min(area.width() / design.width(), area.height() / design.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved before scaling, so that the area's corner is taken in the caller's units and not
    // multiplied by the scale.
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    QPainterPath nose(QPointF(20, 18.2));
    nose.lineTo(26, 19.6);
    nose.lineTo(20, 20.5);
    nose.closeSubpath();
    // Back to front: the lower ball, the head over its top, the face, the scarf, the buttons.
    const std::pair<QPainterPath, QColor> shapes[] = {
        {ellipse(9, 23, 22, 22), QColor::fromRgbF(0.96f, 0.97f, 1.0f)},
        {ellipse(12, 9, 16, 16), Qt::white},
        {ellipse(15.9, 14.4, 2.2, 2.2), coal()},
        {ellipse(21.9, 14.4, 2.2, 2.2), coal()},
        {nose, QColor::fromRgbF(1.0f, 0.55f, 0.15f)},
        {rounded(12, 23, 16, 4), scarf},
        {rounded(22, 24, 4, 9), scarf},
        {ellipse(19, 31, 2, 2), coal()},
        {ellipse(19, 35.5, 2, 2), coal()},
    };
    for (const auto& [path, fill] : shapes)
        painter.fillPath(path, fill);
    // Gives the caller's painter back with its own transform and hints.
    painter.restore();
}

void FriendSnowman::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, QRectF(rect()), m_scarf);
}

} // namespace nivola::friends
