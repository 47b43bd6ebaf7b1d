// A read of the CD that may wait for long (a slow drive, a network folder,
// a named pipe), marked for the terminal. The volumes, the disc readers and
// the DOS file services span such reads with a terminal_wait; the terminal
// presenter, when it runs, installs what a wait does, so that the code
// below it never depends on the terminal.
#pragma once

#include "platform/internal.h"

class terminal_wait {
public:
    terminal_wait();
    ~terminal_wait();
    terminal_wait(const terminal_wait&) = delete;
    terminal_wait& operator=(const terminal_wait&) = delete;

private:
    bool opened = false;
};

// What a wait does: `begin` at its start (true when the presenter gave up
// the screen for it), `end` at the end of a wait that began so. Installed
// by the presenter as it takes over the terminal; without it a wait does
// nothing.
struct terminal_wait_hooks {
    bool (*begin)() = nullptr;
    void (*end)() = nullptr;
};
void terminal_wait_install(terminal_wait_hooks hooks);
