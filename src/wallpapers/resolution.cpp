/*
 * Looks up the version stored for one wallpaper and turns its text into the enum.
 */
#include "wallpapers/resolution.h"

#include "platform/defaults.h"
#include "wallpapers/layer.h"
#include "wallpapers/paper.h"

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

Resolution resolution(const Paper& paper, const Defaults& defaults)
{
    // For the id "snow" the key is "wallpaperResolution.snow".
    const std::optional<QString> stored = defaults.text(u"wallpaperResolution."_s + paper.id);
    return stored ? caseNamed<Resolution>(*stored).value_or(Resolution::automatic) : Resolution::automatic;
}

} // namespace nivola::wallpapers
