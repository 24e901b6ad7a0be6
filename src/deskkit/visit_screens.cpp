/*
 * Finds the main screen by its frame and builds both visiting orders around it. With screens A, B,
 * C and B the main one showing snow, visits get B and the plough B, A, C.
 */
#include "deskkit/visit_screens.h"

#include "deskkit/layer.h"

#include <algorithm>

namespace nivola::deskkit {

VisitScreens arrangeVisits(std::vector<VisitScreen> shown, const std::optional<QRectF>& mainScreen)
{
    VisitScreens screens;
    const auto main = std::find_if(shown.begin(), shown.end(),
        [&](const VisitScreen& screen) { return mainScreen && screen.frame == *mainScreen && screen.shown; });
    if (main == shown.end()) {
        screens.visit = shown;
        screens.plough = shown;
    } else {
        screens.visit = {*main};
        screens.plough = {*main};
        std::copy_if(shown.begin(), shown.end(), std::back_inserter(screens.plough),
            [&](const VisitScreen& screen) { return screen.frame != *mainScreen; });
    }
    // Moved last, because `main` points into this list and the copies above read from it.
    screens.shown = std::move(shown);
    return screens;
}

} // namespace nivola::deskkit
