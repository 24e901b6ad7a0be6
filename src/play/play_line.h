#pragma once

#include "play/layer.h"
#include "play/play_socket.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace nivola::network {
class ServerAPI;
} // namespace nivola::network

namespace nivola::platform {
class Clock;
class ClockTimer;
class ScreenState;
} // namespace nivola::platform

namespace nivola::play {

// The permanent invite line to the play server: friends' invitations and their withdrawals
// arrive on it. Each connection starts with a door ticket from the web API; the line pings every
// 55 s, fails when a pong is overdue, reconnects after growing delays, 3 s after a wake and 2 s
// after the usable network interfaces change. A server close with 4000 (another connection took
// over) stops it until the next wake or network change. It sends nothing but pings.
class PlayLine final : public QObject {
    Q_OBJECT
public:
    static constexpr double pingInterval = 55;
    static constexpr double pongWait = 30;
    static constexpr double wakeDelay = 3;
    static constexpr double networkDelay = 2;
    static constexpr double networkPoll = 5; // s between readings where no network service tells
    static constexpr std::array backOff{2.0, 5.0, 15.0, 30.0, 60.0, 120.0, 300.0}; // s, then × 0.8 … 1.2

    struct Invite {
        QString match; // the match id
        QString from; // the inviting friend's name
        QString ticket; // this side's ticket for the match room
    };

    struct Services {
        ServerAPI& api;
        Clock& clock;
        QUrl base; // the play server's socket base; nothing connects without one
        ScreenState* screen = nullptr; // its wakes reconnect
        // The usable interfaces' key; the system's when empty.
        std::function<QString()> networkKey;
        // A factor drawn from lo … hi; the system's generator when empty.
        std::function<double(double lo, double hi)> draw;
    };

    // Starts connecting once the event loop runs.
    explicit PlayLine(Services services, QObject* parent = nullptr);
    ~PlayLine() override;

    // The address of `path` on the play server with its single query item "ticket".
    static QUrl socketURL(const QUrl& base, const QString& path, const QString& ticket);
    // The same address for plain requests: "wss" and "https" become "https", anything else "http".
    static QUrl webURL(const QUrl& base, const QString& path, const QString& ticket);
    // Whether a match id the server handed out is one plain segment, fit to go into a path.
    static bool plainSegment(const QString& id);
    // Up, running, non-loopback interfaces by name, joined by ",".
    static QString systemNetworkKey();

    void connectNow();
    void woke();
    void networkChanged(const QString& key);

    bool isUp() const { return static_cast<bool>(m_socket); }
    bool isConnecting() const { return m_connecting; }
    bool retryPending() const;
    int failures() const { return m_failures; }

Q_SIGNALS:
    void invited(const Invite& invite);
    void cancelled(const QString& match);

private:
    void doorAnswered(const std::optional<QString>& ticket);
    void handle(const Message& message);
    void startPinging();
    void ping();
    void drop();
    void fail();
    void scheduleRetry(double seconds);
    void watchNetwork();

    Services m_services;
    PlaySocket::Handle m_socket;
    std::unique_ptr<ClockTimer> m_pinger;
    std::unique_ptr<ClockTimer> m_retry;
    std::unique_ptr<ClockTimer> m_networkPoll;
    std::optional<double> m_pongDue;
    int m_failures = 0;
    bool m_connecting = false;
    std::optional<QString> m_network;
};

} // namespace nivola::play
