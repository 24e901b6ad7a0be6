/*
 * Fixes the two colours handed to NewsButton, white and `fill`; behaviour stays with the base.
 */
#include "news/berry_button.h"

#include "news/layer.h"

namespace nivola::news {

const QColor BerryButton::fill = QColor::fromRgbF(0.8F, 0.13F, 0.2F);

BerryButton::BerryButton(const QString& text, QWidget* parent)
    : NewsButton(Qt::white, fill, 0.8, text, parent)
{
}

} // namespace nivola::news
