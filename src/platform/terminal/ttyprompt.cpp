#include "platform/terminal/ttyprompt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

tty_answer tty_ask(const std::string& question) {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return tty_answer::noterminal;
    ssize_t shown = ::write(fd, question.data(), question.size());
    // The whole line is read, so that what follows the answer is not left
    // for the shell to run.
    std::string line;
    char c = 0;
    while (shown >= 0) {
        ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') break;
        line += c;
    }
    ::close(fd);
    std::size_t first = line.find_first_not_of(" \t");
    bool yes = first != std::string::npos && (line[first] == 'y' || line[first] == 'Y');
    return yes ? tty_answer::yes : tty_answer::no;
}
