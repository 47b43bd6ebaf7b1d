/*
 * The constructor blocks the signals and saves the thread's earlier mask; the destructor restores
 * exactly that mask.
 */
#include "platform/signalhold.h"

#include <initializer_list>

SignalHold::SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
}

SignalHold::~SignalHold() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
