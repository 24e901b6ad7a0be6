#pragma once

#include "platform/case_names.h"
#include "wallpapers/layer.h"

namespace nivola::platform {
class Defaults;
} // namespace nivola::platform

namespace nivola::wallpapers {

struct Paper;

// Which version of a wallpaper a screen gets, chosen per wallpaper; stored by its text value.
// `automatic` is stored as "auto": the normal-proportion version where the screen's shape asks
// for it.
enum class Resolution { automatic, normal, ultrawide };

// The choice stored for `paper` under "wallpaperResolution." followed by its id; `automatic`
// when none is stored or the text is none of the others.
Resolution resolution(const Paper& paper, const Defaults& defaults);

} // namespace nivola::wallpapers

namespace nivola::platform {

template <>
struct CaseNames<wallpapers::Resolution> {
    static constexpr const char* name(wallpapers::Resolution resolution)
    {
        switch (resolution) {
        case wallpapers::Resolution::automatic:
            return "auto";
        case wallpapers::Resolution::normal:
            return "normal";
        case wallpapers::Resolution::ultrawide:
            return "ultrawide";
        }
        return nullptr;
    }
};

} // namespace nivola::platform
