/*
 * Paints a card's small buttons from vector paths, with no image files. The glyph's kind decides
 * both the size and how a disabled button looks: steps get fainter ink, while the round buttons
 * fade as a whole.
 */
#include "deskkit/card_glyph.h"

#include "deskkit/card_style.h"
#include "deskkit/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <numbers>

namespace nivola::deskkit {

namespace {

constexpr int circleSide = 22;
constexpr int stepWidth = 26;
constexpr double stepInk = 0.80; // a step that can act
constexpr double stepInkIdle = 0.25; // one that cannot
constexpr double dimmed = 0.40; // the whole start-over button while the look is classic

bool isStep(CardGlyph::Glyph glyph)
{
    return glyph == CardGlyph::Glyph::minus || glyph == CardGlyph::Glyph::plus;
}

// The glyph in a box of about 9 points around `c`.
QPainterPath glyphPath(CardGlyph::Glyph glyph, QPointF c)
{
    constexpr double h = 3.5; // half the glyph's reach
    QPainterPath path;
    switch (glyph) {
    case CardGlyph::Glyph::close:
        path.moveTo(c + QPointF(-h, -h));
        path.lineTo(c + QPointF(h, h));
        path.moveTo(c + QPointF(h, -h));
        path.lineTo(c + QPointF(-h, h));
        break;
    // Plus draws its upright stroke and falls through to minus for the level one.
    case CardGlyph::Glyph::plus:
        path.moveTo(c + QPointF(0, -h));
        path.lineTo(c + QPointF(0, h));
        [[fallthrough]];
    case CardGlyph::Glyph::minus:
        path.moveTo(c + QPointF(-h, 0));
        path.lineTo(c + QPointF(h, 0));
        break;
    case CardGlyph::Glyph::startOver: {
        // Most of a circle turning anticlockwise, its head at the top left.
        const QRectF ring(c.x() - h, c.y() - h, 2 * h, 2 * h);
        // Angles run anticlockwise from three o'clock, so a sweep of -300 goes clockwise from 150
        // over the top to -150, leaving a 60 degree gap on the left.
        path.arcMoveTo(ring, 150);
        path.arcTo(ring, 150, -300);
        // The arc's starting point at 150 degrees, about (-3.03, -1.75) from the centre; y is
        // negative because the widget's y points down.
        const QPointF head = c + QPointF(-h * std::cos(std::numbers::pi / 6), -h * 0.5);
        path.moveTo(head + QPointF(0, -2.2));
        path.lineTo(head);
        path.lineTo(head + QPointF(2.2, 0.4));
        break;
    }
    }
    return path;
}

} // namespace

CardGlyph::CardGlyph(Glyph glyph, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setCursor(Qt::PointingHandCursor);
    // sizeHint() reads m_glyph, which the initializer list has already set.
    setFixedSize(sizeHint());
}

QSize CardGlyph::sizeHint() const
{
    return {isStep(m_glyph) ? stepWidth : circleSide, circleSide};
}

// For close and start over this stays the same when disabled; paintEvent() dims those through the
// painter.
double CardGlyph::inkNow() const
{
    if (isStep(m_glyph))
        return isEnabled() ? stepInk : stepInkIdle;
    return inkOpacity;
}

void CardGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity multiplies both disc and glyph: a disabled start over shows its ink at 0.40 ×
    // 0.70 = 0.28. Steps are left out, or they would be dimmed twice.
    if (!isStep(m_glyph) && !isEnabled())
        painter.setOpacity(dimmed);
    const QColor ink = cardInk();
    QColor disc = ink;
    disc.setAlphaF(float(discOpacity));
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    // Half the height, 11, as the radius makes a circle of a 22 point width and a capsule of 26.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    QColor glyphInk = ink;
    glyphInk.setAlphaF(float(inkNow()));
    painter.setPen(QPen(glyphInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(glyphPath(m_glyph, box.center()));
}

} // namespace nivola::deskkit
