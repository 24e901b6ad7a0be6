#include "platform/outside_clicks.h"

#include "platform/log.h"
#include "platform/x11/connection.h"
#include "platform/x11/x11_outside_clicks.h"

#include <utility>

namespace nivola {

namespace {

// Without X11 nothing outside the program can be heard.
class NoOutsideClicks final : public OutsideClicks {
public:
    void watch() override { }
    void stop() override { }
};

} // namespace

std::unique_ptr<OutsideClicks> OutsideClicks::make()
{
    if (x11::connection()) {
        if (std::unique_ptr<OutsideClicks> watch = x11::X11OutsideClicks::open())
            return watch;
    }
    static bool told = false;
    if (!std::exchange(told, true))
        qCInfo(lcPlatform, "clicks elsewhere on the desktop are not heard: cards close only by their own button");
    return std::make_unique<NoOutsideClicks>();
}

} // namespace nivola
