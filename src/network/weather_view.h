#pragma once

#include "network/layer.h"

#include <QSizeF>
#include <optional>
#include <vector>

namespace nivola::network {

// What the weather visibility watch reads of the weather on screen. The weather controller
// implements it. Asked on the GUI thread, once a second.
class WeatherView {
public:
    // The click-through panels the weather draws in.
    struct EffectWindows {
        int count = 0; // every such panel that exists
        int visible = 0; // those of them shown now
    };
    // One window of another application on screen, desktop elements excluded.
    struct ScreenWindow {
        int layer = 0; // its stacking layer: 0 for ordinary application windows
        QSizeF size; // in the units of QScreen::geometry()
    };

    virtual ~WeatherView() = default;

    virtual EffectWindows effectWindows() const = 0;
    // The windows on screen now, front to back; nothing when the list cannot be read.
    virtual std::optional<std::vector<ScreenWindow>> screenWindows() const = 0;
};

} // namespace nivola::network
