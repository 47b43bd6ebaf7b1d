// Threads of the program's own that take no signal: the signals stay with
// the main thread, whose handlers (the terminal's restore, a resize, an
// interrupt) expect them there.
#pragma once

#include "platform/internal.h"

#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

// Starts `function` on a thread that begins with every signal blocked.
template <typename Function>
std::thread quiet_thread(Function&& function) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread thread(std::forward<Function>(function));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread;
}
