#pragma once

#include "core/layer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::core {

// Keeps the desktop quiet while the game strip holds the user's attention. Whatever wants to
// appear on the desktop (news, a friend request, a visitor that was sent) first asks
// `waitForFocus`; while the focus is held its action waits under a key, and when the focus is
// given back the waiting actions run one by one, the first 2 s later and then one every 4 s.
// The desktop's bubbles (the news, a question, the review snowman) also take turns in the main
// screen's corner: while one is on screen the others wait for it to go. GUI thread only.
class AttentionQueue final : public QObject {
    Q_OBJECT
public:
    static constexpr double firstReleaseDelay = 2.0; // seconds after the focus is given back
    static constexpr double releaseInterval = 4.0; // seconds between released actions

    explicit AttentionQueue(Clock& clock, QObject* parent = nullptr);

    // The program's queue, on the system clock; made on first use.
    static AttentionQueue& shared();

    // The game strip holds the focus.
    bool focusHeld() const { return m_focusHeld; }
    // Takes the focus (the game strip opens); nothing when it is held already.
    void holdFocus();
    // Gives the focus back (the game strip closes) and releases the waiting actions; nothing
    // when the focus is free.
    void releaseFocus();
    // True when `action` was queued under `key` and the caller must not act now; an action
    // waiting under the same key is dropped, so the latest one for a key always wins. False
    // when the focus is free: the caller acts at once and the action is not kept.
    [[nodiscard]] bool waitForFocus(const QString& key, std::function<void()> action);
    // Runs `action` at once when the focus is free and answers true; while it is held, queues it
    // under `key` as `waitForFocus` does and answers false. A queued action runs only while
    // `context` still exists.
    bool runOrQueue(const QString& key, const QObject* context, std::function<void()> action);

    // Where a bubble waits for the corner: at the end of the line, or before the others.
    enum class Turn { last, first };
    // True when `action` must wait and the caller must not show its bubble now: while the focus
    // is held it waits as `waitForFocus` queues it; while a bubble holds the corner it waits under
    // `key` (the latest for a key winning) and runs once the corner is free, in its turn. False:
    // the caller shows its bubble now and holds the corner with it.
    [[nodiscard]] bool waitForTurn(const QString& key, std::function<void()> action, Turn turn = Turn::last);
    // Runs `action` at once when it need not wait and answers true; otherwise it waits as
    // `waitForTurn` has it, runs only while `context` still exists, and is asked again then.
    bool runInTurn(const QString& key, const QObject* context, const std::function<void()>& action);
    // `bubble` holds the corner until it is released or destroyed; the first waiting bubble
    // comes then.
    void holdCorner(const QObject* bubble);
    // `bubble` has gone from the screen; nothing when it does not hold the corner.
    void releaseCorner(const QObject* bubble);
    bool cornerHeld() const { return !m_corner.empty(); }

Q_SIGNALS:
    // The focus was taken or given back: read focusHeld() again.
    void focusChanged();

private:
    struct Entry {
        QString key;
        std::function<void()> action;
        quint64 serial = 0; // orders the actions of a key: the highest is the latest
    };

    void enqueue(Entry entry);
    void runReleased(Entry entry);
    void nextTurn();

    Clock& m_clock;
    bool m_focusHeld = false;
    std::vector<Entry> m_queue;
    std::map<QString, quint64> m_latest; // the serial of each key's latest action not yet run
    quint64 m_nextSerial = 1;
    std::vector<const QObject*> m_corner; // the bubbles on screen
    std::vector<Entry> m_turns; // the bubbles waiting for the corner, the next first
};

} // namespace nivola::core
