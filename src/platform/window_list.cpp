/*
 * Works out from the window list alone what can be seen.
 */
#include "platform/window_list.h"

#include "platform/layer.h"

#include <QRegion>
#include <algorithm>

namespace nivola::platform {

bool shownOnScreen(const ListedWindow& window)
{
    return !window.states.hidden && window.onCurrentDesktop;
}

bool coveredByOthers(const std::vector<ListedWindow>& windows, uint32_t id)
{
    const auto covered = std::ranges::find(windows, id, &ListedWindow::id);
    if (covered == windows.end() || covered->frame.isEmpty())
        return false;
    // Frames in front are cut away one by one, so several can cover together: two opaque windows
    // over the left and right halves leave nothing.
    QRegion left(covered->frame);
    for (auto front = windows.begin(); front != covered && !left.isEmpty(); ++front) {
        if (shownOnScreen(*front) && !front->ownProcess && front->opacity >= 1.0)
            left -= front->frame;
    }
    return left.isEmpty();
}

} // namespace nivola::platform
