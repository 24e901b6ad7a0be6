#pragma once

#include "app/layer.h"

namespace nivola::app {

// The strategy game's strip, as the tray menu opens it. GUI thread only.
class Glacivar {
public:
    virtual ~Glacivar() = default;

    // Brings a hidden strip back, or opens a new one for a match against the computer; nothing
    // while one shows.
    virtual void playComputer() = 0;
};

} // namespace nivola::app
