#pragma once

#include "desk/layer.h"
#include "snowman/snowman_look.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

namespace nivola::desk {

// The dress-up card of a standing snowman, shown when the user clicks the snowman; the card's
// own code fills it. At most one card is open. GUI thread only.
class DressCards {
public:
    virtual ~DressCards() = default;

    // What the card hands back; each does nothing once the snowman or the snow world is gone.
    struct Callbacks {
        std::function<void(const std::optional<SnowmanLook>&)> changed; // each dress picked
        // Sends the snowman to a friend: a text to show, or none when the train comes. Empty: the
        // card has no send row.
        std::function<std::optional<QString>()> send;
        std::function<void()> closing; // the card asks to be closed
    };

    // Opens the card of a snowman dressed in `look` beside `snowman` (the global rectangle its
    // balls cover, y up).
    virtual void open(const std::optional<SnowmanLook>& look, const QRectF& snowman, Callbacks callbacks) = 0;
    // Closes the open card; nothing when none is open.
    virtual void close() = 0;
};

} // namespace nivola::desk
