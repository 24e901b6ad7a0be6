/*
 * Hands the base button a dark red label, a pale pink fill and 0.7 as the fill's opacity while
 * pressed.
 */
#include "news/humbug_button.h"

#include "news/layer.h"

namespace nivola::news {

const QColor HumbugButton::label = QColor::fromRgbF(0.62F, 0.14F, 0.2F);
const QColor HumbugButton::fill = QColor::fromRgbF(0.98F, 0.91F, 0.91F);

HumbugButton::HumbugButton(const QString& text, QWidget* parent)
    : NewsButton(label, fill, 0.7, text, parent)
{
}

} // namespace nivola::news
