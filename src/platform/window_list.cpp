#include "platform/window_list.h"

namespace nivola {

bool shownOnScreen(const ListedWindow& window)
{
    return !window.states.hidden && window.onCurrentDesktop;
}

} // namespace nivola
