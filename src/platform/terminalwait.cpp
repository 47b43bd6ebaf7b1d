/*
 * Brackets a wait with the installed hooks, held in one process-wide copy.
 */
#include "platform/terminalwait.h"

namespace {

terminal_wait_hooks installed;

}  // namespace

void terminal_wait_install(terminal_wait_hooks hooks) { installed = hooks; }

terminal_wait::terminal_wait() {
    if (installed.begin != nullptr) opened = installed.begin();
}

terminal_wait::~terminal_wait() {
    // A wait constructed before any install stays unopened, so no end is called.
    if (opened) installed.end();
}
