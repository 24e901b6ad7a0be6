#include "platform/signal_stack.h"

#include "platform/layer.h"

#include <algorithm>

namespace nivola::platform {

SignalStack::SignalStack()
{
    // glibc's SIGSTKSZ is the system's minimum, read at run time.
    const std::size_t bytes = std::max<std::size_t>(stackBytes, SIGSTKSZ);
    m_memory = std::make_unique<char[]>(bytes);
    stack_t stack{};
    stack.ss_sp = m_memory.get();
    stack.ss_size = bytes;
    m_installed = ::sigaltstack(&stack, &m_previous) == 0;
}

SignalStack::~SignalStack()
{
    if (!m_installed)
        return;
    // The previous stack as it was set, or SS_DISABLE when there was none.
    m_previous.ss_flags &= ~SS_ONSTACK;
    ::sigaltstack(&m_previous, nullptr);
}

} // namespace nivola::platform
