#pragma once

#include "friends/layer.h"
#include "friends/records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class ClockTimer;
class Defaults;
class ScreenState;
} // namespace nivola::platform

namespace nivola::network {
class Account;
class ServerAPI;
} // namespace nivola::network

namespace nivola::friends {

// The friends service: the user's friend name, friends, own computers, requests and invitations
// kept in step with the server while the account is signed in (at once, every 900 s, after every
// wake, and every 10 s while the friends tab watches), and the train queue, the deliveries other
// computers sent that the train has not brought yet, kept in the defaults. The server calls throw
// the server's error and then change nothing. Lives for the whole run, on the GUI thread.
class Friends final : public QObject {
    Q_OBJECT
public:
    static constexpr double syncInterval = 900; // seconds
    static constexpr double quickInterval = 10; // seconds between syncs while watched closely
    static constexpr double quickSpan = 900; // seconds a close watch lasts
    static constexpr qint64 firstInvitesLeft = 20;
    static constexpr std::size_t keptBrought = 200; // ids of deliveries brought, never queued again
    static inline const QString nameKey = QStringLiteral("friendName"); // in the defaults: the name the user goes by

    struct Services {
        ServerAPI& api;
        Account& account;
        Defaults& defaults;
        Clock& clock;
        ScreenState& screen; // its wakes sync
        UsageEvents& events;
    };

    // Restores the queue and follows the account: syncing starts at once when it is signed in.
    explicit Friends(const Services& services, QObject* parent = nullptr);
    ~Friends() override;

    const std::optional<QString>& name() const { return m_name; }
    const std::vector<Friend>& friends() const { return m_friends; }
    const std::vector<KeyMac>& macs() const { return m_macs; }
    const std::vector<Invited>& invited() const { return m_invited; }
    const std::vector<FriendRequest>& requests() const { return m_requests; }
    qint64 invitesLeft() const { return m_invitesLeft; }
    const std::optional<QDateTime>& syncedAt() const { return m_syncedAt; }
    bool syncing() const { return m_syncing; }
    const std::vector<Delivery>& queue() const { return m_queue; }

    void startSyncing();
    // Stops the timers and empties the lists and the name; the queue stays. A sync still waiting
    // is dropped when its reply comes.
    void stopSyncing();
    // One sync; returns at once without an account or while another waits. Never throws.
    QCoro::Task<> sync();
    // On: syncs now and every 10 s for the next 900 s. Off: stops those syncs.
    void watchClosely(bool on);

    // Where a train can be sent: each friend, or each of a friend's computers ("f1|m1",
    // "Ana · Studio"), then the user's own other computers.
    std::vector<Friend> destinations() const;
    // Takes `name` as the friend name without asking the server.
    void adoptName(const QString& name);
    // Forgets a delivery the train has put down; it is never queued again.
    void removeDelivery(qint64 id);
    // What of a delivery reached the user.
    enum class Arrived { tree, snowman, note };
    // Takes what reached the user off its queued delivery, saved with the queue, so a rebuild, a
    // quit or a second run brings only the rest; once nothing is left the delivery is removed.
    void arrived(qint64 id, Arrived part);
    // Writes the queue; false, keeping what was stored, when it cannot be written.
    bool saveQueue();

    QCoro::Task<> setName(QString name);
    // `from`: where the rename came from ("friends", "settings"). Returns the name kept.
    QCoro::Task<QString> renameMac(QString id, QString name, QString from);
    // Returns whether the server e-mailed the invitation.
    QCoro::Task<bool> invite(QString email);
    QCoro::Task<> uninvite(qint64 id);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> answer(qint64 id, bool accept);
    // `card`: "snowman" or "tree" when the send began on that card.
    QCoro::Task<> send(Cargo cargo, QString to, std::optional<QString> card);

Q_SIGNALS:
    // Any of the published fields changed.
    void changed();
    // The friend requests were handed over anew: by every sync, a stop and an answer, changed or
    // not, so a request not shown the last time is offered again.
    void requestsListed();

private:
    void follow(bool available);
    void apply(std::uint64_t generation, Overview overview);
    void merge(const std::vector<Delivery>& deliveries);
    void setSyncing(bool syncing);
    void restore();
    // True when `delivery` carries nothing: it is then taken as brought, with a log line.
    bool takenAsBrought(const Delivery& delivery);
    // Keeps `id` among the deliveries brought.
    void noteBrought(qint64 id);
    void saveBrought();

    ServerAPI& m_api;
    Account& m_account;
    Defaults& m_defaults;
    Clock& m_clock;
    UsageEvents& m_events;

    std::optional<QString> m_name;
    std::vector<Friend> m_friends;
    std::vector<KeyMac> m_macs;
    std::vector<Invited> m_invited;
    std::vector<FriendRequest> m_requests;
    qint64 m_invitesLeft = firstInvitesLeft;
    std::optional<QDateTime> m_syncedAt;
    bool m_syncing = false;
    std::vector<Delivery> m_queue;
    std::vector<qint64> m_brought; // oldest first
    std::optional<QByteArray> m_unreadQueue; // a stored queue that did not read, kept aside on save

    std::optional<bool> m_available; // the account's last value, so repeats are dropped
    std::uint64_t m_generation = 0; // a stop or a start makes waiting syncs stale
    std::unique_ptr<ClockTimer> m_timer;
    std::unique_ptr<ClockTimer> m_quick;
    double m_quickUntil = 0;
};

} // namespace nivola::friends
