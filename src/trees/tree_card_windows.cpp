/*
 * Holds at most one card and its window through QPointers, which turn null when Qt deletes the
 * object, so a later move or close finds nothing to act on.
 */
#include "trees/tree_card_windows.h"

#include "trees/layer.h"
#include "trees/tree_card.h"

namespace nivola::trees {

TreeCardWindows::TreeCardWindows(const Services& services)
    : m_services(services)
{
}

TreeCardWindows::~TreeCardWindows()
{
    close();
}

QSizeF TreeCardWindows::open(const TreeLook& look, const std::optional<QString>& line, Callbacks callbacks)
{
    close();
    // Copied before the callbacks move into the card, because the window needs it too.
    const std::function<void()> closing = callbacks.close;
    m_card = new TreeCard(look, line, std::move(callbacks), m_services.random, m_services.clock);
    m_window = new CardWindow(m_services.window, m_card, TreeCard::minimumHeight, closing);
    return QSizeF(m_window->panelSize());
}

void TreeCardWindows::moveTo(QPointF origin)
{
    if (m_window)
        m_window->showAt(origin);
}

void TreeCardWindows::close()
{
    m_card = nullptr;
    if (m_window)
        m_window->dismiss();
    m_window = nullptr;
}

} // namespace nivola::trees
