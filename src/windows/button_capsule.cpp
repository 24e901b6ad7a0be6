/*
 * Shape, position and label size of capsule buttons, as functions that keep no state: a button
 * must give `area` and `around` the same height for the drawn capsule to fit its measured size.
 */
#include "windows/button_capsule.h"

#include "windows/layer.h"

#include <QAbstractButton>
#include <QFontMetrics>

namespace nivola::windows::button_capsule {

QPainterPath path(const QRectF& area)
{
    QPainterPath shape;
    shape.addRoundedRect(area, area.height() / 2, area.height() / 2);
    return shape;
}

QRectF area(const QWidget& widget, int height)
{
    // Dividing by 2.0 keeps the half pixel: 33 high in a widget of 40 starts at 3.5.
    return {0, (widget.height() - height) / 2.0, double(widget.width()), double(height)};
}

QFont labelFont(QFont font, QFont::Weight weight)
{
    font.setPixelSize(textSize);
    font.setWeight(weight);
    return font;
}

QSize around(const QAbstractButton& button, int height)
{
    return {QFontMetrics(button.font()).horizontalAdvance(button.text()) + 2 * padding, height};
}

} // namespace nivola::windows::button_capsule
