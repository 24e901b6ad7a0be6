#pragma once

#include "core/usage_events.h"
#include "platform/defaults.h"
#include "support/layer.h"
#include "support/wait.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <exception>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace nivola::test {

// Usage events that keep every event they are handed, from any thread.
class KeptEvents final : public UsageEvents {
public:
    struct Event {
        QString name;
        QVariantMap properties;
    };

    KeptEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }

    void capture(const QString& name, const QVariantMap& properties = {}) override
    {
        std::scoped_lock lock(m_mutex);
        m_events.push_back({name, properties});
    }

    std::vector<Event> events() const
    {
        std::scoped_lock lock(m_mutex);
        return m_events;
    }

    // Runs the event loop until `count` events came; false when they did not in time.
    bool waitFor(std::size_t count, int milliseconds = 10'000) const
    {
        return waitUntil([&] { return events().size() >= count; }, milliseconds);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// Usage events on a defaults file of their own.
struct EventsFixture {
    explicit EventsFixture(Clock& clock)
        : defaults(folder.filePath(QStringLiteral("defaults.json")))
        , events(defaults, clock)
    {
    }

    QTemporaryDir folder;
    Defaults defaults;
    KeptEvents events;
};

namespace detail {

template <typename T>
QCoro::Task<> take(QCoro::Task<T>& task, std::optional<T>& value, std::exception_ptr& error)
{
    try {
        value = co_await task;
    } catch (...) {
        error = std::current_exception();
    }
}

inline QCoro::Task<> take(QCoro::Task<>& task, std::exception_ptr& error)
{
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
}

} // namespace detail

// Runs the event loop until `task` is done and returns its value or throws its error.
template <typename T>
T finish(QCoro::Task<T>& task, int milliseconds = 20'000)
{
    if (!waitUntil([&] { return task.isReady(); }, milliseconds))
        throw std::runtime_error("the task did not finish");
    // A task that is done hands out its result at once.
    std::optional<T> value;
    std::exception_ptr error;
    detail::take(task, value, error);
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

// The same for a task without a value.
inline void finish(QCoro::Task<>& task, int milliseconds = 20'000)
{
    if (!waitUntil([&] { return task.isReady(); }, milliseconds))
        throw std::runtime_error("the task did not finish");
    std::exception_ptr error;
    detail::take(task, error);
    if (error)
        std::rethrow_exception(error);
}

} // namespace nivola::test
