/*
 * Works out the shape of a speech bubble and paints it, and provides the title band as a widget.
 * Painting, the covered rectangle and the solid region all start from the same outline of body and
 * tail, so a change to that shape reaches all three together.
 */
#include "snowman/speech_bubble.h"

#include "kit/soft_shadow.h"
#include "kit/symbols.h"
#include "snowman/layer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace nivola::snowman::speechBubble {

namespace {

constexpr double titleSize = 11;
constexpr double flakeSize = 11;
constexpr double titleSpacing = 6;

} // namespace

QPainterPath tail(const QRectF& body)
{
    // From the top-left corner to the tip at the bottom right and back to the left edge at three
    // quarters of the height.
    const QRectF box(body.bottomRight() + tailShift - QPointF(tailSize.width(), tailSize.height()), tailSize);
    // With the body's corner at (200, 100) the box runs from (193, 71) to the tip at (211, 86).
    // Its left edge lies 7 points inside the body, so the wedge overlaps the body and joins it
    // without a gap.
    QPainterPath path(box.topLeft());
    path.quadTo(QPointF(box.left() + box.width() * 0.5, box.top() + box.height() * 0.7), box.bottomRight());
    path.quadTo(
        QPointF(box.left() + box.width() * 0.45, box.bottom()), QPointF(box.left(), box.top() + box.height() * 0.75));
    path.closeSubpath();
    return path;
}

namespace {

QPainterPath outline(const QRectF& body)
{
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    // Uniting matters: with the tail merely added, the default odd-even fill would leave the
    // overlap empty.
    return path.united(tail(body));
}

} // namespace

QRectF bodyIn(const QSizeF& panel, const QSizeF& size)
{
    // Nothing is clamped: a size too large for the panel gives a negative left or top.
    return {QPointF(panel.width() - rightSpace - size.width(), panel.height() - bottomSpace - size.height()), size};
}

QRectF covered(const QRectF& body)
{
    return outline(body).boundingRect().marginsAdded(QMarginsF(shadow.reach()));
}

QRegion pointsOf(const QPainterPath& shape)
{
    QRegion region;
    for (const QPolygonF& polygon : shape.toFillPolygons())
        region += QRegion(polygon.toPolygon(), Qt::WindingFill);
    return region;
}

QRegion solid(const QRectF& body)
{
    return pointsOf(outline(body));
}

void paint(QPainter& painter, const QRectF& body)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline(body);
    // The shadow goes first so that the white fill covers whatever falls inside the shape.
    paintSoftShadow(painter, shape, shadow);
    painter.fillPath(shape, Qt::white);
    painter.restore();
}

Header::Header(QString title, QColor top, QColor bottom, QWidget* parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_top(top)
    , m_bottom(bottom)
{
    setFixedHeight(int(headerHeight));
}

void Header::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void Header::setTitleFont(const QFont& font)
{
    m_font = font;
    update();
}

void Header::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_top);
    fill.setColorAt(1, m_bottom);
    painter.fillRect(rect(), fill);

    QFont font = painter.font();
    font.setPointSizeF(titleSize);
    font.setWeight(QFont::Black);
    // A font that was set replaces the default whole, its size and weight included. It must be on
    // the painter before the title is measured.
    painter.setFont(m_font.value_or(font));
    const double textWidth = painter.fontMetrics().horizontalAdvance(m_title);
    const double whole = textWidth + 2 * (flakeSize + titleSpacing);
    // In a band 200 wide, a title of 66 makes 100 in all: flakes at 50 and 139, title at 67. A
    // title too wide makes x negative and overflows both sides equally.
    double x = (width() - whole) / 2;
    const double flakeTop = (height() - flakeSize) / 2;
    drawSnowflake(painter, QRectF(x, flakeTop, flakeSize, flakeSize), Qt::white);
    x += flakeSize + titleSpacing;
    painter.setPen(Qt::white);
    // The extra point is slack for the rounded text width, as drawText clips to its rectangle; the
    // second flake's place ignores it.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
    x += textWidth + titleSpacing;
    drawSnowflake(painter, QRectF(x, flakeTop, flakeSize, flakeSize), Qt::white);
}

} // namespace nivola::snowman::speechBubble
