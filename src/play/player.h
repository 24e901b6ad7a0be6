#pragma once

#include "play/layer.h"
#include "play/player_records.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::play {

// The local player's online account: the profile the web API keeps for this computer (name,
// avatar, points, record, the players the user hid), the computer stand-ins the user hid (kept
// here alone), saving a new name or avatar, the avatar tiers that points unlock, the
// leaderboard, match reports and hiding opponents. The profile and the stand-ins are stored
// under "playerProfile" and "standIns" as JSON text. One for the whole run; GUI thread only.
class Player final : public QObject {
    Q_OBJECT
public:
    // The points each avatar tier needs.
    static constexpr std::array<qint64, 5> tierPoints{0, 300, 1000, 2500, 5000};
    // The waits before each attempt of a match report, in seconds.
    static constexpr std::array<double, 3> resultWaits{0, 3, 10};
    // What is taken of a server's lists and kept of the stand-ins.
    static constexpr std::size_t mostHidden = 200;
    static constexpr std::size_t mostStandings = 100;
    static constexpr std::size_t mostSuggestions = 10;

    using Named = std::function<void(const QString& name)>;

    Player(Defaults& defaults, Clock& clock, QObject* parent = nullptr);

    // Hands the account its client and the receiver of every saved name, then refreshes the
    // profile, ignoring the outcome. A second call replaces both.
    void start(ServerAPI& api, Named named);

    // Whether it has a server to talk to: none in a build that names no web API.
    bool hasServer() const;
    const std::optional<Profile>& profile() const { return m_profile; }
    const std::vector<HiddenPlayer>& standIns() const { return m_standIns; }

    // Fetches the profile and keeps it. Throws the client's error; without a client, Failure.
    QCoro::Task<Profile> refresh();
    // Saves a new name and/or avatar; never throws.
    QCoro::Task<SaveOutcome> saveProfile(std::optional<QString> username, std::optional<int> avatar, bool first);
    // The larger of the best and current points; 0 without a profile.
    qint64 avatarScore() const;
    // The highest tier whose points `score` reaches, 0 to 4.
    static int avatarTier(qint64 score);
    // The score reaches a tier above the one stored under "seenAvatarTier".
    bool hasNewAvatars() const;
    // The leaderboard as the server sends it, its top cut to 100 rows and its names cleaned as
    // peers' are; nothing is kept.
    QCoro::Task<Board> leaderboard();

    // Reports a finished match in up to three attempts; the change of points and whether a
    // higher tier was reached, or nothing when every attempt failed or there is no client.
    QCoro::Task<std::optional<MatchPoints>> report(QString ticket, QString outcome, qint64 seconds);
    // Hides `opponent` as `kind` ("mute" or "block"): a stand-in here alone, a real player in the
    // profile's list at once and on the server (with the match's ticket when there is one).
    void hide(const Peer& opponent, const QString& kind, const std::optional<QString>& ticket);
    // Takes `entry` off its list: a stand-in here alone, a real player at once and on the server.
    void unhide(const HiddenPlayer& entry);
    bool isHidden(const Peer& opponent) const;
    // The profile's hidden players, then the stand-ins, their names cleaned as peers' are.
    std::vector<HiddenPlayer> hiddenPlayers() const;

    static constexpr const char* profileKey = "playerProfile";
    static constexpr const char* standInsKey = "standIns";
    static constexpr const char* seenTierKey = "seenAvatarTier";

Q_SIGNALS:
    void profileChanged();
    void standInsChanged();

private:
    void setProfile(Profile profile);
    void setStandIns(std::vector<HiddenPlayer> standIns);
    void readStored();

    Defaults& m_defaults;
    Clock& m_clock;
    ServerAPI* m_api = nullptr;
    Named m_named;
    std::optional<Profile> m_profile;
    std::vector<HiddenPlayer> m_standIns;
};

} // namespace nivola::play
