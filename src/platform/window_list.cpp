#include "platform/window_list.h"

#include "platform/layer.h"

namespace nivola::platform {

bool shownOnScreen(const ListedWindow& window)
{
    return !window.states.hidden && window.onCurrentDesktop;
}

} // namespace nivola::platform
