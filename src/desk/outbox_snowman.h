#pragma once

#include "desk/layer.h"
#include "snowman/sent_snowman.h"

namespace nivola::desk {

// A standing snowman of two balls or more that can be sent: the id of its bottom ball, the
// snowman, and the x of its bottom ball's centre.
struct OutboxSnowman {
    int id = 0;
    SentSnowman sent;
    double x = 0;

    bool operator==(const OutboxSnowman&) const = default;
};

} // namespace nivola::desk
