/*
 * The first `HeldFlushes` made becomes the current holder, gathers windows and shows them when
 * destroyed; nested ones do nothing.
 */
#include "kit/figure/held_flushes.h"

#include "kit/figure/figure_window.h"

#include <algorithm>

namespace nivola::kit {

namespace {

HeldFlushes* holding = nullptr;

} // namespace

HeldFlushes::HeldFlushes()
    : m_outermost(holding == nullptr)
{
    if (m_outermost)
        holding = this;
}

HeldFlushes::~HeldFlushes()
{
    if (!m_outermost)
        return;
    // Cleared first, so `current` finds no holder while the windows show.
    holding = nullptr;
    for (const QPointer<FigureWindow>& window : m_windows) {
        // Null if the window was destroyed meanwhile.
        if (window)
            window->showHeld();
    }
}

HeldFlushes* HeldFlushes::current()
{
    return holding;
}

void HeldFlushes::hold(FigureWindow& window)
{
    if (std::find(m_windows.begin(), m_windows.end(), &window) == m_windows.end())
        m_windows.emplace_back(&window);
}

} // namespace nivola::kit
