#pragma once

#include "weather/layer.h"

#include <QCoreApplication>

namespace nivola::weather {

// The one renderer of a kind for the process: made by `make` (giving a std::unique_ptr) on first
// use, null when it cannot be made, deleted as the application ends, since its programs and the
// device they live in must go while the window system is still there. GUI thread.
template <typename Renderer, typename Make>
Renderer* sharedRenderer(Make make)
{
    static Renderer* renderer = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        renderer = make().release();
        if (renderer) {
            qAddPostRoutine([] {
                delete renderer;
                renderer = nullptr;
            });
        }
    }
    return renderer;
}

} // namespace nivola::weather
