/*
 * Keeps time as a plain number and fires due callbacks only while advance() runs. Timers and
 * one-shot calls share one list of entries; a timer's handle and the list both own its entry, so
 * stopping just marks it inactive and advance() drops it later.
 */
#include "support/manual_clock.h"

#include "support/layer.h"

#include <algorithm>
#include <cmath>

namespace nivola::test {

class ManualClock::Timer final : public ClockTimer {
public:
    explicit Timer(std::shared_ptr<Entry> entry)
        : m_entry(std::move(entry))
    {
    }
    ~Timer() override { stop(); }
    void stop() override { m_entry->active = false; }
    bool isActive() const override { return m_entry->active; }

private:
    std::shared_ptr<Entry> m_entry;
};

ManualClock::ManualClock(double start, const QDateTime& wallStart)
    : m_now(start)
    , m_wallOffset(double(wallStart.toMSecsSinceEpoch()) / 1000.0 - start)
{
}

QDateTime ManualClock::wallNow() const
{
    return QDateTime::fromMSecsSinceEpoch(std::llround((m_now + m_wallOffset) * 1000.0));
}

void ManualClock::setWallNow(const QDateTime& wall)
{
    m_wallOffset = double(wall.toMSecsSinceEpoch()) / 1000.0 - m_now;
}

std::shared_ptr<ManualClock::Entry> ManualClock::add(double seconds, bool repeats, std::function<void()> fire)
{
    auto entry = std::make_shared<Entry>();
    entry->interval = std::max(0.0, seconds);
    entry->due = m_now + entry->interval;
    entry->repeats = repeats;
    entry->fire = std::move(fire);
    m_entries.push_back(entry);
    return entry;
}

std::unique_ptr<ClockTimer> ManualClock::start(double seconds, Repeat repeat, std::function<void()> fire)
{
    return std::make_unique<Timer>(add(seconds, repeat == Repeat::repeating, std::move(fire)));
}

void ManualClock::after(double seconds, QObject* context, std::function<void()> fire)
{
    auto entry = add(seconds, false, std::move(fire));
    // The QPointer is null both for no context and for a destroyed one; this flag tells them
    // apart, so that only the latter cancels the call.
    entry->hasContext = context != nullptr;
    entry->context = context;
}

int ManualClock::pending() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->active; }));
}

void ManualClock::skip(double seconds)
{
    m_now += seconds;
    // A 2-second timer started at 1000 and skipped by 5 becomes due at 1005; if it repeats, it
    // fires once there and is next due at 1007.
    for (const auto& entry : m_entries)
        entry->due = std::max(entry->due, m_now);
}

void ManualClock::advance(double seconds)
{
    const double end = m_now + seconds;
    for (;;) {
        m_entries.remove_if([](const auto& e) { return !e->active || (e->hasContext && !e->context); });
        auto next = std::min_element(
            m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) { return a->due < b->due; });
        if (next == m_entries.end() || (*next)->due > end)
            break;
        // This copy keeps the entry alive should its callback advance the clock and so drop it
        // from the list.
        std::shared_ptr<Entry> entry = *next;
        m_now = std::max(m_now, entry->due);
        // Settled before the callback runs, so a stop() inside it holds. A repeating timer with
        // interval 0 fires once, as staying due would keep the loop from ending.
        if (entry->repeats && entry->interval > 0)
            entry->due += entry->interval;
        else
            entry->active = false;
        entry->fire();
    }
    m_now = end;
}

} // namespace nivola::test
