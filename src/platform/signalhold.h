// A stretch of work that an ending signal must not cut in two: while a
// SignalHold lives, SIGTERM, SIGHUP and SIGINT wait; when it ends, one that
// came meanwhile takes effect as it would have (the process ends).
#pragma once

#include <pthread.h>
#include <signal.h>

class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    sigset_t previous;
};
