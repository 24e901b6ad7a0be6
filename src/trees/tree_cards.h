#pragma once

#include "trees/layer.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace nivola::trees {

struct TreeLook;

// The dress-up card of a standing tree, shown beside it when the user clicks it; the card's own
// code fills it. At most one card is open. GUI thread only.
class TreeCards {
public:
    // What the card hands back; each does nothing once the tree or the trees are gone.
    struct Callbacks {
        std::function<void(const TreeLook&)> changed; // every edit, at once
        std::function<void()> chop;
        std::function<void()> close;
        // Sends the tree to a friend: a text to show, or none when the train comes. Empty: the
        // card has no send row.
        std::function<std::optional<QString>()> send;
    };

    virtual ~TreeCards() = default;

    // Opens the card for a tree dressed in `look`, headed by `line` when given; returns the
    // card's size in points.
    virtual QSizeF open(const TreeLook& look, const std::optional<QString>& line, Callbacks callbacks) = 0;
    // Puts the open card's bottom-left corner at `origin` (global points, y up) and shows it in
    // front.
    virtual void moveTo(QPointF origin) = 0;
    // Closes the open card; nothing when none is open.
    virtual void close() = 0;
};

} // namespace nivola::trees
