/*
 * Runs a widget in a forked child and takes over its screen at the moment the key script runs out.
 * The child's SIGABRT handler writes text memory and cursor to a pipe as one snapshot; the parent
 * copies it into its own video state only when it has arrived whole.
 */
#include "support/waiting.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/terminal/video.h"

namespace {

// What the child sends back: the text memory and the cursor.
struct snapshot {
    textcell cells[screenrows * screencolumns];
    int cursor[4];
};

// A global, because a signal handler receives nothing but the signal number.
int snapshotfd = -1;

// A keyboard script that has run out ends the program with abort(): take
// the picture then. Only async-signal-safe calls here.
void SendSnapshot(int) {
    static snapshot taken;
    std::memcpy(taken.cells, video_text_memory(), sizeof taken.cells);
    int cursor[4] = {video_cursor_start(), video_cursor_end(), video_cursor_x(), video_cursor_y()};
    std::memcpy(taken.cursor, cursor, sizeof cursor);
    const char* bytes = reinterpret_cast<const char*>(&taken);
    for (size_t sent = 0; sent < sizeof taken;) {
        // A pipe may take only part of the bytes at once, hence the loop.
        ssize_t n = write(snapshotfd, bytes + sent, sizeof taken - sent);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    _exit(0);
}

bool ReadAll(int fd, snapshot& into) {
    char* bytes = reinterpret_cast<char*>(&into);
    size_t got = 0;
    while (got < sizeof into) {
        ssize_t n = read(fd, bytes + got, sizeof into - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool RunUntilKeysRunOut(const std::function<void()>& widget) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        snapshotfd = fds[1];
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);  // the keyboard's "ran out" message
        signal(SIGABRT, SendSnapshot);
        widget();
        // The widget returned: nothing is sent, so the parent meets the end of the pipe and
        // reports false.
        _exit(1);
    }
    // With this end left open, the parent would wait forever on a child that ends without sending.
    close(fds[1]);
    snapshot taken{};
    bool reached = child > 0 && ReadAll(fds[0], taken);
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    if (!reached) return false;

    std::memcpy(video_text_memory(), taken.cells, sizeof taken.cells);
    video_set_cursor_shape(taken.cursor[0], taken.cursor[1]);
    video_set_cursor_position(taken.cursor[2], taken.cursor[3]);
    return true;
}
