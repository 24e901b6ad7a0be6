#pragma once

#include "desk/dress_cards.h"
#include "desk/layer.h"
#include "desk/snowman_card.h"
#include "deskkit/card_place.h"
#include "deskkit/card_window.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class OutsideClicks;
} // namespace nivola::platform

namespace nivola::desk {

// The snowman's dress-up card on the desktop (`SnowmanCard` in a `CardWindow`), as the snow world
// opens and closes it: at most one, placed beside its snowman. GUI thread only.
class SnowmanCards final : public DressCards {
public:
    struct Services {
        CardWindow::Services window;
        UsageEvents& events;
        Clock& clock; // the cards' motion
        std::function<std::vector<DeskScreen>()> screens; // the main screen first
    };

    explicit SnowmanCards(const Services& services);
    ~SnowmanCards() override;

    void open(const std::optional<SnowmanLook>& look, const QRectF& snowman, Callbacks callbacks) override;
    void close() override;

    // The open card; none while none is.
    SnowmanCard* card() const { return m_card; }
    CardWindow* window() const { return m_window; }

private:
    Services m_services;
    QPointer<CardWindow> m_window;
    QPointer<SnowmanCard> m_card;
};

} // namespace nivola::desk
