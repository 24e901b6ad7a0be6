#pragma once

#include "deskkit/layer.h"

#include <QString>
#include <functional>
#include <optional>

namespace nivola::deskkit {

// Whom a dress-up card can send its snowman or tree to: the friends and the user's other
// computers. GUI thread only.
class SendDestinations {
public:
    virtual ~SendDestinations() = default;

    virtual bool any() const = 0;
};

// A card's send: `send` when there is someone to send to, else the text that says there is
// nobody yet, in the current language; none without `destinations`, and the card shows no send
// row.
std::function<std::optional<QString>()> sendIfAnyone(
    const SendDestinations* destinations, std::function<std::optional<QString>()> send);

} // namespace nivola::deskkit
