/*
 * Measures, paints and hit-tests a capsule holding a play symbol and a label. One capsule path
 * serves both painting and clicks, and the size hint and the painting share the same offsets, so
 * they have to change together.
 */
#include "windows/try_button.h"

#include "kit/capsule.h"
#include "kit/symbols.h"
#include "windows/layer.h"

#include <QPainter>
#include <QPainterPath>

namespace nivola::windows {

namespace {

constexpr int symbolGap = 4;
constexpr double tryPressedOpacity = 0.6;

// The symbol is as high as the text's capitals.
int symbolSide(const QFontMetrics& metrics)
{
    return metrics.capHeight();
}

} // namespace

TryButton::TryButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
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

QSize TryButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // With a symbol of 8 and a text of 40 the width is 20 + 8 + 4 + 40 = 72.
    return {2 * padding + symbolSide(metrics) + symbolGap + metrics.horizontalAdvance(text()), capsuleHeight};
}

bool TryButton::hitButton(const QPoint& position) const
{
    // The half pixel moves the test to the pixel's centre.
    return capsule(rect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

void TryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressing darkens the capsule, from 0.45 to 0.6 black.
    painter.fillPath(capsule(rect()), QColor::fromRgbF(0, 0, 0, float(isDown() ? tryPressedOpacity : capsuleOpacity)));

    const QFontMetrics metrics = fontMetrics();
    const int side = symbolSide(metrics);
    const double middle = height() / 2.0;
    drawPlay(painter, QRectF(padding, middle - side / 2.0, side, side), Qt::white);
    painter.setPen(Qt::white);
    // The label's box runs to the right edge, so the right padding is slack that a slightly wider
    // text can use before it is clipped.
    const QRectF label(padding + side + symbolGap, 0, width() - padding - side - symbolGap, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace nivola::windows
