#pragma once

#include "friends/layer.h"
#include "friends/records.h"
#include "visitors/train/train.h"

#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::friends {

// Where the main window's friends tab meets the desktop's snow world, which comes later in the
// launch: what stands on the desktop that could be sent, taking it off, and calling the train.
// Until the snow world fills the actions, and once it has gone, nothing stands and there is no
// snow for a train. Used on the GUI thread.
class Outbox final {
public:
    struct Tree {
        qint64 id = 0; // the snow world's number of it
        SentTree sent;
        double x = 0; // where it stands, in global points
        bool operator==(const Tree&) const = default;
    };
    struct Snowman {
        qint64 id = 0;
        SentSnowman sent;
        double x = 0;
        bool operator==(const Snowman&) const = default;
    };

    std::function<std::vector<Tree>()> standingTrees = [] { return std::vector<Tree>{}; };
    std::function<std::vector<Snowman>()> standingSnowmen = [] { return std::vector<Snowman>{}; };
    std::function<void(qint64 id)> takeTree = [](qint64) {};
    std::function<void(qint64 id)> takeSnowman = [](qint64) {};
    // Calls the train to the user's desktop to carry something to `to`.
    std::function<Train::Summons(const std::optional<Friend>& to)> summon
        = [](const std::optional<Friend>&) { return Train::Summons::noSnow; };
};

} // namespace nivola::friends
