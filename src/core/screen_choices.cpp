#include "core/screen_choices.h"

#include "core/layer.h"

#include <algorithm>

namespace nivola::core {

std::vector<ScreenChoice> screenChoices()
{
    return screenChoices(displays());
}

std::vector<ScreenChoice> screenChoices(const std::vector<Display>& displays)
{
    std::vector<ScreenChoice> choices;
    for (std::size_t i = 0; i < displays.size(); ++i) {
        const Display& display = displays[i];
        if (!display.uuid)
            continue;
        const auto alike = std::count_if(
            displays.begin(), displays.end(), [&](const Display& other) { return other.name == display.name; });
        choices.push_back({*display.uuid, alike > 1 ? display.name + u' ' + QString::number(i + 1) : display.name});
    }
    return choices;
}

std::vector<Display> weatherDisplays(const std::vector<Display>& displays, const std::set<QString>& screensOff)
{
    std::vector<Display> kept;
    std::copy_if(displays.begin(), displays.end(), std::back_inserter(kept),
        [&](const Display& display) { return !display.uuid || !screensOff.contains(*display.uuid); });
    // Every screen switched off is an arrangement the screens pane never makes (it keeps the
    // last screen on); it is left from other screens, most often one screen alone, where the
    // pane is not even offered. The weather chosen in the menu then shows everywhere rather
    // than nowhere.
    return kept.empty() ? displays : kept;
}

std::optional<Display> mainDisplay(const std::vector<Display>& displays, const std::optional<QString>& mainScreen)
{
    const auto found = std::find_if(
        displays.begin(), displays.end(), [&](const Display& display) { return display.uuid == mainScreen; });
    if (found == displays.end())
        return std::nullopt;
    return *found;
}

} // namespace nivola::core
