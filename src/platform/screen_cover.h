#pragma once

#include "platform/layer.h"

class QScreen;
class QWindow;

namespace nivola::platform {

// A screen cover: a window over a whole screen, in front of everything, that takes every key and
// click while it shows (the screen saver's). It bypasses the window manager (override-redirect),
// so nothing frames, moves or focuses it; `WindowLevels` stacks it. GUI thread.

// Makes `window` the cover of `screen`, with the pointer hidden over it, and creates its native
// window; call before it is first shown.
void makeScreenCover(QWindow& window, QScreen& screen);

// Takes the keyboard and the pointer for `window`, so that no other program sees a key or a
// click. False while the window system refuses (the window is not on screen yet, another program
// holds a grab): try again later.
bool grabInput(QWindow& window);
// Gives the keyboard and the pointer back.
void releaseInput(QWindow& window);

// Closes the program's open menus and popups: they would stay drawn above a cover, and while one
// is open its clicks would go to it.
void closePopups();

} // namespace nivola::platform
