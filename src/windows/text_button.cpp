/*
 * Draws a bare line of white text as a button. The constructor fixes the font, which both the size
 * hint and the painting then use.
 */
#include "windows/text_button.h"

#include "kit/kit_colours.h"
#include "windows/layer.h"

#include <QPainter>
#include <cmath>

namespace nivola::windows {

TextButton::TextButton(const QString& text, double size, QFont::Weight weight, double opacity, QWidget* parent)
    : QAbstractButton(parent)
    , m_opacity(opacity)
{
    setText(text);
    QFont shown = font();
    // Whole pixels only: 14.5 becomes 15.
    shown.setPixelSize(int(std::lround(size)));
    shown.setWeight(weight);
    setFont(shown);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The advance is a whole number, so one spare pixel keeps the last letter from being cut.
    return {metrics.horizontalAdvance(text()) + 1, metrics.height()};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Held down, the text dims as a link does.
    painter.setPen(withOpacity(Qt::white, isDown() ? m_opacity * 0.6 : m_opacity));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace nivola::windows
