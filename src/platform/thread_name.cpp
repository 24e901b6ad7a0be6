/*
 * Names a thread through its pthread handle, so it must be joinable.
 */
#include "platform/thread_name.h"

#include <pthread.h>

namespace nivola {

void nameThread(std::thread& thread, const char* name)
{
    pthread_setname_np(thread.native_handle(), name);
}

} // namespace nivola
