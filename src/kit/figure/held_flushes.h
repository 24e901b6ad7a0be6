#pragma once

#include "kit/layer.h"

#include <QPointer>
#include <vector>

namespace nivola::kit {

class FigureWindow;

// While one lives, the figure windows that commit hand what they painted to the window system
// only when it ends, one right after another: a frame of many figures then reaches a compositor
// as one change instead of several spread over the frame's work, each a paint of its own. One
// made while another lives leaves it to the first. GUI thread only.
class HeldFlushes {
public:
    HeldFlushes();
    // Shows what every window held.
    ~HeldFlushes();
    HeldFlushes(const HeldFlushes&) = delete;
    HeldFlushes& operator=(const HeldFlushes&) = delete;

    // The one holding now, if any.
    static HeldFlushes* current();
    // `window` shows what it holds when the holding ends.
    void hold(FigureWindow& window);

private:
    bool m_outermost;
    std::vector<QPointer<FigureWindow>> m_windows;
};

} // namespace nivola::kit
