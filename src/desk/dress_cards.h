#pragma once

#include "desk/snowman_look.h"

#include <QRectF>
#include <functional>
#include <optional>

namespace nivola {

// The dress-up card of a standing snowman, shown when the user clicks the snowman; the card's
// own code fills it. At most one card is open. GUI thread only.
class DressCards {
public:
    virtual ~DressCards() = default;

    // Opens the card of a snowman dressed in `look` beside `snowman` (the global rectangle its
    // balls cover, y up). `changed` takes each dress the user picks; `closing` is called when the
    // card asks to be closed.
    virtual void open(const std::optional<SnowmanLook>& look, const QRectF& snowman,
        std::function<void(const std::optional<SnowmanLook>&)> changed, std::function<void()> closing)
        = 0;
    // Closes the open card; nothing when none is open.
    virtual void close() = 0;
};

} // namespace nivola
