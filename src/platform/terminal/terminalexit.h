// The one way the program ends once it has had the screen: the terminal
// is given back first, so that the last screen stands above any words
// that follow it and the shell gets its terminal in order.
#pragma once

#include <cstdio>
#include <string_view>

// Gives the terminal back (terminal_shutdown), writes `words` to `stream`
// and ends the program with `status`.
[[noreturn]] void terminal_exit(int status, std::string_view words = {}, std::FILE* stream = stderr);
