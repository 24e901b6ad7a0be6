#pragma once

#include "friends/layer.h"
#include "kit/figure/figure_window.h"
#include "kit/later_deletions.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::core {
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::friends {

class QuestionSnowmanPanel;

// How a yes-or-no question from another user reaches the desktop: a friend request, or a friend's
// invitation to a match, asked by a snowman that walks in at the bottom right of the main screen.
// One question snowman at a time, taking its turn in the corner with the other bubbles: a friend
// request waits while the game holds the attention or another bubble is on screen, while a match
// invitation sends a question snowman on screen away and comes 1.5 s later, and waits before the
// others for any other bubble. When the game takes the attention, the snowman on screen leaves:
// a request comes back once the focus is given back, an invitation ends unanswered. GUI thread
// only.
class FriendRequestSnowman final : public QObject {
    Q_OBJECT
public:
    static constexpr double requestWaits = 90; // s a friend request is asked before it leaves
    static constexpr double inviteWaits = 40; // s for a match invitation
    static constexpr double inviteAfterLeaving = 1.5; // s

    struct Services {
        FigureWindow::Services figures;
        AttentionQueue& attention;
        UsageEvents& events;
        // Whether request `id` still waits for the user's answer; none: every request does.
        std::function<bool(qint64 id)> stillAsked;
        // The main screen's frame in Qt's points; none without a screen.
        std::function<std::optional<QRect>()> screen;
    };

    explicit FriendRequestSnowman(Services services, QObject* parent = nullptr);
    ~FriendRequestSnowman() override;

    // Asks whether to accept request `id` from `from`; `answer` gets the answer and is never
    // called when the snowman leaves unanswered.
    void showRequest(qint64 id, const QString& from, std::function<void(bool accept)> answer);
    // Asks whether to play match `matchId` with `name`; `answer` gets true (play), false (not
    // now) or none (left unanswered). False only without a screen: the caller forgets it.
    bool showPlayInvite(const QString& matchId, const QString& name, std::function<void(std::optional<bool>)> answer);
    // The snowman on screen leaves when it asks about `key` ("request 7", "play m1").
    void withdraw(const QString& key);

    // The question snowman on screen.
    QuestionSnowmanPanel* current() const { return m_current; }

private:
    struct Request {
        qint64 id = 0;
        QString from;
        std::function<void(bool accept)> answer;
    };
    struct Pending {
        QRect screen;
        QString matchId;
        QString name;
        std::function<void(std::optional<bool>)> answer;
        // Keeps the corner for the invitation while the snowman it sent away walks out.
        std::unique_ptr<QObject> corner;
    };

    // The pending invitation comes, once the corner is its turn.
    void inviteInTurn(quint64 serial);
    void invite(const QRect& screen, const QString& matchId, const QString& name,
        const std::function<void(std::optional<bool>)>& answer);
    QuestionSnowmanPanel& adopt(std::unique_ptr<QuestionSnowmanPanel> panel);
    // The invitation waiting for the corner to clear is answered with none.
    void dropPending();
    void followFocus();

    Services m_services;
    QuestionSnowmanPanel* m_current = nullptr; // one of m_panels
    std::optional<Request> m_asking; // the request m_current asks, while it does
    std::vector<std::unique_ptr<QuestionSnowmanPanel>> m_panels; // on screen or walking out
    LaterDeletions m_closed; // panels that closed, going a moment later and no later than this
    std::optional<Pending> m_pending;
    quint64 m_pendingSerial = 0;
};

} // namespace nivola::friends
