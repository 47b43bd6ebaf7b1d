// The current date and time. Tests can pin the clock so that the dates the
// program writes are known.
#pragma once

#include <ctime>

std::time_t clock_now();
// A pinned clock answers `moment` until clock_unpin().
void clock_pin(std::time_t moment);
void clock_unpin();
