#pragma once

#include "platform/clock.h"
#include "support/layer.h"

#include <QPointer>
#include <list>
#include <memory>

namespace nivola::test {

// A clock that stands still until the test advances it. Timers fire inside `advance`, in the
// order they fall due, each seeing the time it was due at.
class ManualClock final : public Clock {
public:
    explicit ManualClock(
        double start = 1000.0, const QDateTime& wallStart = QDateTime(QDate(2026, 12, 16), QTime(9, 0)));

    double now() const override { return m_now; }
    QDateTime wallNow() const override;
    std::unique_ptr<ClockTimer> start(double seconds, Repeat repeat, std::function<void()> fire) override;
    void after(double seconds, QObject* context, std::function<void()> fire) override;

    void advance(double seconds);
    // Moves the clock on by `seconds` without firing anything, as a process stopped for that long
    // finds it: what fell due meanwhile fires once, at the next advance, and repeating timers go
    // on from there.
    void skip(double seconds);
    // Moves only the wall clock (a time-zone change, a new day set by hand).
    void setWallNow(const QDateTime& wall);
    // Timers still waiting.
    int pending() const;

private:
    struct Entry {
        double due = 0;
        double interval = 0;
        bool repeats = false;
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> fire;
        bool active = true;
    };
    class Timer;

    std::shared_ptr<Entry> add(double seconds, bool repeats, std::function<void()> fire);

    double m_now;
    double m_wallOffset; // wall time in seconds since the epoch minus m_now
    std::list<std::shared_ptr<Entry>> m_entries;
};

} // namespace nivola::test
