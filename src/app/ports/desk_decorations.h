#pragma once

#include "app/layer.h"

#include <functional>

// What the program's shell calls on the placed decorations, filled by the decorations' own
// layer (app/placed_decorations.h). GUI thread only.

namespace nivola::app {

// The decorations placed on the desktop.
class DeskDecorations {
public:
    virtual ~DeskDecorations() = default;

    // What the picker runs when the user asks for a tree.
    virtual void setPlantTree(std::function<void()> plantTree) = 0;
    // On restores the saved decorations; off takes every one down. The same value again does
    // nothing.
    virtual void setOn(bool on) = 0;
    // How many decorations are saved; 0 when none can be read.
    virtual int savedCount() const = 0;
};

} // namespace nivola::app
