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
