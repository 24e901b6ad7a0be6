#pragma once

#include "game/layer.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace nivola::game {

// Where the game's pictures, sounds and avatars come from: the compiled resource by default, a
// folder of their own in tests. Each folder's listing is read once, and only names it listed are
// ever opened, so nothing outside the root is read.
class GameResources {
public:
    static constexpr int listingLimit = 4096; // names read from one folder
    static constexpr char spritesFolder[] = "sprites"; // the pictures and the units' rigs

    explicit GameResources(QString root = QStringLiteral(":/game"));

    // The path of `file` in `folder` ("sprites", "sounds", "avatars"), when it is there.
    std::optional<QString> path(const QString& folder, const QString& file) const;

private:
    const QSet<QString>& listing(const QString& folder) const;

    QString m_root;
    mutable QHash<QString, QSet<QString>> m_listings;
};

} // namespace nivola::game
