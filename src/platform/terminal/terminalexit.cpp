#include "platform/terminal/terminalexit.h"

#include <cstdlib>

#include "platform/terminal/terminal.h"

void terminal_exit(int status, std::string_view words, std::FILE* stream) {
    terminal_shutdown();
    // An empty view may hold no pointer at all, which fwrite must not get.
    if (!words.empty()) std::fwrite(words.data(), 1, words.size(), stream);
    std::fflush(stream);
    std::exit(status);
}
