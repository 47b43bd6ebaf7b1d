/*
 * Answers with the system's time, or a stored moment while a flag is set.
 */
#include "platform/clock.h"

namespace {

bool pinned = false;
std::time_t pinnedmoment = 0;

}  // namespace

std::time_t clock_now() { return pinned ? pinnedmoment : std::time(nullptr); }

void clock_pin(std::time_t moment) {
    pinned = true;
    pinnedmoment = moment;
}

// The old moment stays stored, but unread.
void clock_unpin() { pinned = false; }
