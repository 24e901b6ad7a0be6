/*
 * Recolours a copy of the given palette and returns it; roles not set here keep the colours they
 * came in with.
 */
#include "kit/dark_palette.h"

#include "kit/kit_colours.h"
#include "kit/layer.h"

namespace nivola::kit {

QPalette darkPalette(QPalette palette)
{
    const QColor windowDark = windowGlass();
    // Set without a colour group, these colours cover the active, inactive and disabled states
    // alike.
    for (const QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::HighlightedText})
        palette.setColor(role, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, windowDark);
    palette.setColor(QPalette::AlternateBase, windowDark.lighter(115));
    palette.setColor(QPalette::Highlight, accentBlue());
    palette.setColor(QPalette::PlaceholderText, withOpacity(Qt::white, 0.35));
    return palette;
}

} // namespace nivola::kit
