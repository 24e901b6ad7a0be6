#pragma once

#include "platform/clock.h"
#include "support/layer.h"

#include <coroutine>

namespace nivola::test {

// Waits `seconds` of a clock the test steps, inside a coroutine (a hook's pretend server call).
struct ClockPause {
    Clock& clock;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        clock.after(seconds, nullptr, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

} // namespace nivola::test
