/*
 * Starts named threads that hold a SignalStack while their body runs.
 */
#include "platform/thread_start.h"

#include "platform/layer.h"
#include "platform/signal_stack.h"

#include <pthread.h>

namespace nivola::platform {

std::thread startThread(const char* name, std::function<void()> body)
{
    std::thread thread([body = std::move(body)] {
        // Declared before the body runs, so it is destroyed only after that returns.
        const SignalStack stack;
        body();
    });
    pthread_setname_np(thread.native_handle(), name);
    return thread;
}

} // namespace nivola::platform
