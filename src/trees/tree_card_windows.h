#pragma once

#include "deskkit/card_window.h"
#include "trees/layer.h"
#include "trees/tree_card.h"
#include "trees/tree_cards.h"

#include <QPointer>

namespace nivola::core {
class RandomSource;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::trees {

// The tree's dress-up card on the desktop (`TreeCard` in a `CardWindow`), as the trees open,
// place and close it: at most one. GUI thread only.
class TreeCardWindows final : public TreeCards {
public:
    struct Services {
        CardWindow::Services window;
        RandomSource& random; // surprise me
        Clock& clock; // the card's motion
    };

    explicit TreeCardWindows(const Services& services);
    ~TreeCardWindows() override;

    QSizeF open(const TreeLook& look, const std::optional<QString>& line, Callbacks callbacks) override;
    void moveTo(QPointF origin) override;
    void close() override;

    // The open card; none while none is.
    TreeCard* card() const { return m_card; }
    CardWindow* window() const { return m_window; }

private:
    Services m_services;
    QPointer<CardWindow> m_window;
    QPointer<TreeCard> m_card;
};

} // namespace nivola::trees
