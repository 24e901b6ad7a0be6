/*
 * Makes the cards' fonts and their white ink.
 */
#include "deskkit/card_style.h"

#include "deskkit/layer.h"

#include <cmath>

namespace nivola::deskkit {

QFont cardFont(double size, QFont::Weight weight)
{
    QFont font;
    // Pixel sizes are whole numbers, so 12.5 is rounded to 13.
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(weight);
    return font;
}

QColor cardInk(double opacity)
{
    QColor ink(Qt::white);
    ink.setAlphaF(float(opacity));
    return ink;
}

} // namespace nivola::deskkit
