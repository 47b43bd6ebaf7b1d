// Counts as the reports show them, the same in the /B lines and on /I's
// result line: digits in groups of three.
#pragma once

#include <cstdint>
#include <string>

// 42192 as "42,192".
std::string Grouped(int64_t value);
// "1 area", "2 areas", "4,862 bytes".
std::string Counted(int64_t value, const char* singular, const char* plural);
