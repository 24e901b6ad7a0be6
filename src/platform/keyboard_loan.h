#pragma once

#include "platform/layer.h"

#include <cstdint>
#include <optional>

class QWindow;

namespace nivola::platform {

class FrontmostApplication;

// Lends the keyboard to a desk window while the user types into it, and hands it back after.
//
// X11 types only into the focused window, and a desk window never gets the focus by itself: the
// window manager does not manage it (override-redirect), so a click on it focuses nothing, and
// Qt will not activate a window that says it takes no focus. `take` lifts that refusal and sets
// the focus itself. The window manager does not see that either: when the window goes, the focus
// falls to the root rather than back to the window that had it, so `giveBack` returns it by name.
// GUI thread.
class KeyboardLoan final {
public:
    // `frontmost` tells whose window had the keyboard and gives it back; without one (offscreen)
    // the keyboard is only taken.
    explicit KeyboardLoan(FrontmostApplication* frontmost);

    // `window` takes the keyboard, noting the window that had it unless the keyboard is already
    // `window`'s.
    void take(QWindow& window);
    // Gives the keyboard back to the window that had it, but only while `window` still has it: a
    // user who went on to another window keeps that one. `window` takes no focus again.
    void giveBack(QWindow& window);

private:
    FrontmostApplication* m_frontmost;
    std::optional<std::uint32_t> m_from; // the window that had the keyboard before `take`
    std::optional<bool> m_refusedFocus; // while lent, whether the window took no focus before
};

} // namespace nivola::platform
