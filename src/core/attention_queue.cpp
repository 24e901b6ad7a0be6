#include "core/attention_queue.h"

#include "core/layer.h"
#include "platform/clock.h"

#include <algorithm>

namespace nivola::core {

AttentionQueue::AttentionQueue(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
}

AttentionQueue& AttentionQueue::shared()
{
    // Kept for the whole process: released actions may still be waiting at its end.
    static auto* queue = new AttentionQueue(Clock::system());
    return *queue;
}

void AttentionQueue::holdFocus()
{
    if (m_focusHeld)
        return;
    m_focusHeld = true;
    Q_EMIT focusChanged();
}

bool AttentionQueue::waitForFocus(const QString& key, std::function<void()> action)
{
    if (!m_focusHeld)
        return false;
    Entry entry{key, std::move(action), m_nextSerial++};
    m_latest[key] = entry.serial;
    enqueue(std::move(entry));
    return true;
}

bool AttentionQueue::runOrQueue(const QString& key, const QObject* context, std::function<void()> action)
{
    if (!m_focusHeld) {
        action();
        return true;
    }
    (void)waitForFocus(key, [context = QPointer(context), action = std::move(action)] {
        if (context)
            action();
    });
    return false;
}

bool AttentionQueue::waitForTurn(const QString& key, std::function<void()> action, Turn turn)
{
    if (waitForFocus(key, action))
        return true;
    if (!cornerHeld())
        return false;
    std::erase_if(m_turns, [&](const Entry& waiting) { return waiting.key == key; });
    Entry entry{key, std::move(action), 0};
    m_turns.insert(turn == Turn::first ? m_turns.begin() : m_turns.end(), std::move(entry));
    return true;
}

bool AttentionQueue::runInTurn(const QString& key, const QObject* context, const std::function<void()>& action)
{
    const auto again = [this, key, context = QPointer(context), action] {
        if (context)
            runInTurn(key, context, action);
    };
    if (waitForTurn(key, again))
        return false;
    action();
    return true;
}

void AttentionQueue::holdCorner(const QObject* bubble)
{
    if (std::ranges::find(m_corner, bubble) != m_corner.end())
        return;
    m_corner.push_back(bubble);
    connect(bubble, &QObject::destroyed, this, [this](QObject* gone) { releaseCorner(gone); });
}

void AttentionQueue::releaseCorner(const QObject* bubble)
{
    if (std::erase(m_corner, bubble) == 0)
        return;
    disconnect(bubble, &QObject::destroyed, this, nullptr);
    // The next bubble comes a moment later: not from inside the signal or the destructor of
    // the one that went.
    if (!cornerHeld() && !m_turns.empty())
        m_clock.after(0, this, [this] { nextTurn(); });
}

void AttentionQueue::nextTurn()
{
    // A bubble that waited asks again: it takes the corner, or waits for the focus, or has
    // nothing to show any more and lets the next one come.
    while (!cornerHeld() && !m_turns.empty()) {
        Entry next = std::move(m_turns.front());
        m_turns.erase(m_turns.begin());
        next.action();
    }
}

void AttentionQueue::enqueue(Entry entry)
{
    std::erase_if(m_queue, [&](const Entry& queued) { return queued.key == entry.key; });
    m_queue.push_back(std::move(entry));
}

void AttentionQueue::releaseFocus()
{
    if (!m_focusHeld)
        return;
    m_focusHeld = false;
    Q_EMIT focusChanged();
    std::vector<Entry> released;
    released.swap(m_queue);
    for (std::size_t i = 0; i < released.size(); ++i) {
        m_clock.after(firstReleaseDelay + releaseInterval * double(i), this,
            [this, entry = std::move(released[i])]() mutable { runReleased(std::move(entry)); });
    }
}

void AttentionQueue::runReleased(Entry entry)
{
    // A newer action for the key came since this one was released: it wins, this one is
    // dropped rather than run or queued over it.
    const auto latest = m_latest.find(entry.key);
    if (latest == m_latest.end() || latest->second != entry.serial)
        return;
    if (m_focusHeld) {
        enqueue(std::move(entry));
        return;
    }
    m_latest.erase(latest);
    entry.action();
}

} // namespace nivola::core
