#pragma once

#include "core/json_record.h"
#include "play/layer.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace nivola::play {

// One muted or blocked opponent. `id` is the player's number on the server, or negative for a
// computer stand-in hidden on this computer alone. `kind` is "mute" or "block"; any kind other
// than "block" reads as muted.
struct HiddenPlayer {
    qint64 id = 0;
    QString username;
    int avatar = 0;
    QString kind;

    bool operator==(const HiddenPlayer&) const = default;
};

// The player's profile as the server keeps it.
struct Profile {
    qint64 id = 0;
    std::optional<QString> username; // absent until the player has chosen one
    int avatar = 0;
    qint64 points = 0;
    qint64 wins = 0;
    qint64 losses = 0;
    qint64 draws = 0;
    std::optional<qint64> best; // the best points as the server counts them
    std::optional<QString> suggestion; // a name the server offers a player who has none
    std::vector<HiddenPlayer> hidden; // the real players this account hid, in the server's order

    bool operator==(const Profile&) const = default;
};

// The other side of an online match; no `id` for a computer stand-in.
struct Peer {
    QString name;
    int avatar = 0;
    std::optional<qint64> id;

    bool operator==(const Peer&) const = default;
};

// One row of the leaderboard, known in a list by its rank.
struct Standing {
    qint64 rank = 0;
    QString username;
    int avatar = 0;
    qint64 points = 0;
    qint64 wins = 0;

    bool operator==(const Standing&) const = default;
};

struct Board {
    std::vector<Standing> top; // in the server's order
    std::optional<Standing> me; // the user's own row
};

// How a save of the profile ended.
struct NameTaken {
    QString message;
    QStringList suggestions; // names to offer instead
};
struct SaveFailed {
    QString message;
};
struct SavedProfile { };
using SaveOutcome = std::variant<NameTaken, SaveFailed, SavedProfile>;

// What a reported match changed.
struct MatchPoints {
    qint64 points = 0; // the change, as the server gives it; may be negative or 0
    bool tierUp = false; // a higher avatar tier was reached
};

} // namespace nivola::play

namespace nivola::core {

template <>
struct JsonRecord<play::HiddenPlayer> {
    static constexpr auto fields
        = std::tuple{jsonField("id", &play::HiddenPlayer::id), jsonField("username", &play::HiddenPlayer::username),
            jsonField("avatar", &play::HiddenPlayer::avatar), jsonField("kind", &play::HiddenPlayer::kind)};
};

template <>
struct JsonRecord<play::Profile> {
    static constexpr auto fields
        = std::tuple{jsonField("id", &play::Profile::id), jsonField("username", &play::Profile::username),
            jsonField("avatar", &play::Profile::avatar), jsonField("points", &play::Profile::points),
            jsonField("wins", &play::Profile::wins), jsonField("losses", &play::Profile::losses),
            jsonField("draws", &play::Profile::draws), jsonField("best", &play::Profile::best),
            jsonField("suggestion", &play::Profile::suggestion), jsonField("hidden", &play::Profile::hidden)};
};

template <>
struct JsonRecord<play::Standing> {
    static constexpr auto fields = std::tuple{jsonField("rank", &play::Standing::rank),
        jsonField("username", &play::Standing::username), jsonField("avatar", &play::Standing::avatar),
        jsonField("points", &play::Standing::points), jsonField("wins", &play::Standing::wins)};
};

template <>
struct JsonRecord<play::Board> {
    static constexpr auto fields = std::tuple{jsonField("top", &play::Board::top), jsonField("me", &play::Board::me)};
};

} // namespace nivola::core
