/*
 * Wraps a send so that the destinations are asked at each call, not once when the wrapper is made.
 * The wrapper keeps the bare pointer, so `destinations` must outlive it.
 */
#include "deskkit/send_destinations.h"

#include "core/language_choice.h"
#include "deskkit/layer.h"
#include "texts/language.h"
#include "texts/strings.h"

namespace nivola::deskkit {

std::function<std::optional<QString>()> sendIfAnyone(
    const SendDestinations* destinations, std::function<std::optional<QString>()> send)
{
    if (!destinations)
        return {};
    return [destinations, send = std::move(send)]() -> std::optional<QString> {
        if (!destinations->any())
            return strings(currentLanguage()).friends.noFriendsForTrain;
        return send();
    };
}

} // namespace nivola::deskkit
