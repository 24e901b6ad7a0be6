/*
 * Keeps at most one card open and translates between a snowman's optional look and the card's
 * plain one. Opening closes any earlier card first, then builds the card, its window and its place
 * in that order, since placing needs the window's size.
 */
#include "desk/snowman_cards.h"

#include "desk/layer.h"
#include "desk/snowman_card.h"

namespace nivola::desk {

SnowmanCards::SnowmanCards(const Services& services)
    : m_services(services)
{
}

SnowmanCards::~SnowmanCards()
{
    close();
}

void SnowmanCards::open(const std::optional<SnowmanLook>& look, const QRectF& snowman, Callbacks callbacks)
{
    close();
    SnowmanCard::Callbacks handed{
        // The classic look is kept as no look of its own.
        .changed =
            [changed = callbacks.changed](const SnowmanLook& dressed) {
                // Mirrors the value_or() below: no look opens as the default look, and a default
                // look goes back as none.
                changed(dressed == SnowmanLook() ? std::nullopt : std::optional(dressed));
            },
        .close = callbacks.closing,
        .send = callbacks.send,
    };
    m_card = new SnowmanCard(look.value_or(SnowmanLook()), std::move(handed), m_services.events, m_services.clock);
    // The closing callback was copied above, not moved, so it is still whole here.
    m_window = new CardWindow(m_services.window, m_card, SnowmanCard::minimumHeight, callbacks.closing);
    const QRectF visible = visibleAreaUnder(snowman, m_services.screens());
    m_window->showAt(place(snowman, visible, QSizeF(m_window->panelSize())));
}

void SnowmanCards::close()
{
    m_card = nullptr;
    if (m_window)
        m_window->dismiss();
    m_window = nullptr;
}

} // namespace nivola::desk
