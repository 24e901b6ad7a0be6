/*
 * Measures, paints and hit-tests a rounded chooser button. The size hint and the painting lay out
 * the same row, symbol, text and chevron, from the same constants and font metrics, so a change to
 * one needs the other. The painted shape and the clickable shape come from one path.
 */
#include "windows/tile_capsule.h"

#include "kit/kit_colours.h"
#include "kit/pane_symbols.h"
#include "windows/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace nivola::windows {

namespace {

constexpr double pressedOpacity = 0.8;

QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    // A radius of half the height makes the ends full half circles: 12 at a height of 24.
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

TileCapsule::TileCapsule(Symbol symbol, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(text);
    setAccessibleName(text);
    QFont labelFont = font();
    labelFont.setPixelSize(textSize);
    labelFont.setWeight(QFont::DemiBold);
    setFont(labelFont);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TileCapsule::setMarked(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

QColor TileCapsule::fill() const
{
    // The colour at rest; paintEvent thins it while the button is held down.
    return m_marked ? accentBlue() : QColor::fromRgbF(0, 0, 0, float(veilOpacity));
}

QSize TileCapsule::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The symbol's box is a square as high as a line of text. With a symbol of 14 and an advance
    // of 60 the width is 18 + 14 + 5 + 60 + 1 + 5 + 9 = 112.
    const int symbol = metrics.height();
    // The advance is rounded down; a pixel more keeps the text whole.
    return {2 * padding + symbol + gap + metrics.horizontalAdvance(text()) + 1 + gap + chevronSize, capsuleHeight};
}

bool TileCapsule::hitButton(const QPoint& position) const
{
    // Tests the pixel's centre, so a click in the cut-off corners misses.
    return capsulePath(rect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void TileCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor back = fill();
    if (isDown())
        back.setAlphaF(back.alphaF() * float(pressedOpacity));
    painter.fillPath(capsulePath(rect()), back);
    const QFontMetrics metrics = fontMetrics();
    const int symbol = metrics.height();
    const double middle = height() / 2.0;
    m_symbol(painter, QRectF(padding, middle - symbol / 2.0, symbol, symbol), Qt::white);
    painter.setPen(Qt::white);
    const int textLeft = padding + symbol + gap;
    // At the hinted width of 112 this gives 112 - 28 - 5 - 9 - 9 + 1 = 62, enough for an advance
    // of 60. A narrower button elides the name, and the floor of 0 keeps the width from going
    // negative.
    const int textWidth = std::max(0, width() - textLeft - gap - chevronSize - padding + 1);
    painter.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
        metrics.elidedText(text(), Qt::ElideRight, textWidth));
    drawChevronDown(painter,
        QRectF(width() - padding - chevronSize, middle - chevronSize / 2.0, chevronSize, chevronSize), Qt::white);
}

} // namespace nivola::windows
