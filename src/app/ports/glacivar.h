#pragma once

namespace nivola {

// The strategy game's strip across the bottom of the main screen. Its own code fills the
// delegate's connection point; until then the menu's game against the computer does nothing.
// GUI thread only.
class Glacivar {
public:
    virtual ~Glacivar() = default;

    // Brings an open game strip forward, or opens one for a match against the computer.
    virtual void playComputer() = 0;
};

} // namespace nivola
