#pragma once

#include "platform/layer.h"

#include <csignal>
#include <cstddef>
#include <memory>

namespace nivola::platform {

// An alternate stack for the signal handlers of the thread that makes it, for as long as it
// lives, so that the crash handlers still run when that thread's own stack has overflowed. The
// kernel keeps one per thread and a new thread has none: every thread that may crash needs its
// own. Made and destroyed on the thread it serves.
class SignalStack final {
public:
    static constexpr std::size_t stackBytes = std::size_t{256} * 1024; // room for the crash handler

    SignalStack();
    // Gives the thread back the stack it had before.
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    std::unique_ptr<char[]> m_memory;
    stack_t m_previous{};
    bool m_installed = false;
};

} // namespace nivola::platform
