/*
 * Lists the connected displays as the decorations' screens, converting their frames through one
 * coordinate space taken before the loop, so that all of them share an origin.
 */
#include "decorations/decoration_screen.h"

#include "decorations/layer.h"
#include "platform/coordinate_space.h"
#include "platform/display.h"

#include <QScreen>

namespace nivola::decorations {

DecorationScreens currentDecorationScreens()
{
    const CoordinateSpace space = CoordinateSpace::current();
    DecorationScreens screens;
    for (const Display& display : displays())
        screens.push_back({deskScreen(*display.screen, space), display.uuid, display.screen->devicePixelRatio()});
    return screens;
}

} // namespace nivola::decorations
