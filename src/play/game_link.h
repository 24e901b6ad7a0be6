#pragma once

#include "game/game_match.h"
#include "game/krampus_brain.h"
#include "game/match_link.h"
#include "play/allowance.h"
#include "play/layer.h"
#include "play/match_messages.h"
#include "play/player_records.h"
#include "play/snapshot_mirror.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::play {

// The link of one online match between the game scene and the other player. The host runs the
// match with its player as santa and streams events and snapshots; the guest sends its orders and
// mirrors the host's match, so both play santa on their own screen. Against a stand-in the host
// plays the computer's brain and sends nothing. The owner carries the messages: it takes `sending`
// and `done` and hands every message of the room to `receive`.
class GameLink final : public QObject, public game::MatchLink {
    Q_OBJECT
public:
    static constexpr double sendInterval = 0.1; // s between two sendings of the host
    static constexpr std::size_t mostWaitingOrders = 20;
    static constexpr std::size_t mostOrdersASecond = 10;
    static constexpr double guestPatience = 40; // s a guest waits for the first snapshot
    // A peer sending more match messages (orders, events, snapshots) than this a second, after a
    // burst of this many, floods: it is dropped as one that left. The host sends twenty a second
    // (an event and a snapshot every 0.1 s); the burst holds fifteen seconds of them, arriving at
    // once after a stall.
    static constexpr double mostMessagesASecond = 60;
    static constexpr double floodBurst = 300;

    // The local player, once they have a name.
    struct OwnProfile {
        QString username;
        int avatar = 0;
        int id = 0;
    };
    // The points a reported match changed and whether it unlocked new avatars.
    using Answered = std::function<void(int points, bool tierUp)>;
    struct Services {
        Clock& clock;
        UsageEvents& usage;
        std::function<std::uint64_t()> seed; // fresh random bits; the system's when empty
        std::function<std::optional<OwnProfile>()> profile;
        // Reports "win" or "loss" with the match ticket and the whole seconds played; calls
        // `answered` when the server told the change, or never.
        std::function<void(const QString& ticket, const QString& outcome, int seconds, Answered answered)> report;
        // Hides the opponent ("block") with the match ticket, so the server can check the id.
        std::function<void(const Peer& opponent, const QString& kind, const std::optional<QString>& ticket)> hide;
    };

    // A friend link: the friend's name until their "hi" tells more.
    GameLink(Services services, Role role, const QString& friendName, Kind kind, QObject* parent = nullptr);
    // A random link, waiting for matchmaking.
    explicit GameLink(Services services, QObject* parent = nullptr);
    ~GameLink() override;

    // The opponent matchmaking found, once: a stand-in starts 0.7 to 1.8 s later.
    void meet(const QString& name, Role role, bool bot, const QString& ticket, std::optional<int> avatar,
        std::optional<int> player);
    // One message of the match room.
    void receive(const Message& message);
    // The room is open: a guest gives up when no snapshot came within guestPatience.
    void roomOpened();
    // The room was lost for good: a started match ends with no winner and no report.
    void roomLost();
    // Ends a link whose match has not started, showing `text`.
    void giveUp(const QString& text);
    // The user blocked the opponent from the chat.
    void block();
    // Another connection of this player took the room or the queue over: the match ends at once,
    // with no report and no farewell.
    void cutOff();

    // What the owner sets when it opens the room for a found opponent.
    void setRole(Role role) { m_role = role; }
    void setKind(Kind kind) { m_kind = kind; }
    void setOpponent(Peer opponent);
    void setTicket(std::optional<QString> ticket) { m_ticket = std::move(ticket); }
    void setWaited(int seconds) { m_waited = seconds; }

    const Peer& peer() const { return m_opponent; }
    const std::optional<QString>& ticket() const { return m_ticket; }
    int waited() const { return m_waited; }
    bool started() const { return m_started; }
    bool reported() const { return m_reported; }
    bool hasBrain() const { return m_bot.has_value(); }
    std::size_t waitingOrders() const { return m_orders.size(); }
    const SnapshotMirror& mirror() const { return m_mirror; }
    // The scene playing this link, while there is one.
    GameScene* scene() const { return m_scene; }

    // The match's own seam.
    void setScene(GameScene* scene) override { m_scene = scene; }
    Role role() const override { return m_role; }
    Kind kind() const override { return m_kind; }
    // The name set apart, as every sentence that shows it needs.
    MatchLink::Opponent opponent() const override;
    double opened() const override { return m_opened; }
    bool over() const override { return m_over; }
    bool blocked() const override { return m_blocked; }
    bool deserted() const override { return m_deserted; }
    QString ownName() const override;
    int ownAvatar() const override;
    void step(GameMatch& match, double dt) override;
    void broadcast(GameMatch& match, const std::vector<GameEvent>& events, double dt) override;
    bool press(GameMatch& match, const GameOrder& order) override;
    void matchOver(GameMatch& match, bool santaWon) override;
    void quit() override;

    // A chat line of the user's, or their accepting the opponent's, for the other player.
    void sendChat(const Message& message) { Q_EMIT sending(message); }

Q_SIGNALS:
    // A message for the other player, which the owner carries through the room.
    void sending(const nivola::play::Message& message);
    // The link is over: the owner closes what carried its messages.
    void done();
    // The chat's: its messages, and the opponent's name or avatar becoming known.
    void heard(const nivola::play::Message& message);
    void introduced();
    // The points a report changed and whether new avatars came with them, for the scene's card
    // beyond its own.
    void pointsChanged(int points, bool tierUp);

private:
    void begin();
    void opponentLeft();
    // A match message of the peer's came: false when it floods, and it is dropped.
    bool heardInTime();
    // A guest keeps the newest snapshot and the event entries since the last frame.
    void keepSnapshot(const Message& message);
    void keepEvents(const Message& message);
    void report(const QString& outcome, double seconds);
    void sayHi();
    void hear(const Message& message);
    void end(bool sendBye);
    std::uint64_t freshSeed() const;

    Services m_services;
    Role m_role;
    Kind m_kind;
    Peer m_opponent;
    bool m_random;
    double m_opened;
    int m_waited = 0;
    std::optional<KrampusBrain> m_bot;
    std::optional<QString> m_ticket;
    bool m_heardHi = false;
    bool m_blocked = false;
    bool m_reported = false;
    GameScene* m_scene = nullptr;
    bool m_started = false;
    bool m_over = false;
    bool m_deserted = false;
    std::vector<GameOrder> m_orders; // host: the guest's, until the next frame
    Message m_happened = Message::array(); // host: event entries not yet sent
    double m_clock = 0; // host: time gathered towards the next sending
    bool m_sentEnd = false;
    std::optional<Message> m_snapshot; // guest: the newest snapshot not yet applied
    Message m_heard = Message::array(); // guest: event entries not yet applied, at most mostEventEntries
    Allowance m_messages{mostMessagesASecond, floodBurst};
    double m_heardAt; // when the peer's last message came
    SnapshotMirror m_mirror;
    std::deque<double> m_pressed; // guest: when the orders of the last second left
};

} // namespace nivola::play
