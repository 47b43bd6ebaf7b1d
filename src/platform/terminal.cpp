/*
 * Takes over no terminal: the text memory is printed once to standard output at shutdown, and the
 * presenting calls do nothing.
 */
#include "platform/terminal.h"

#include <cstdio>

#include "platform/video.h"

// Placeholder presenter: plain text output of the final screen only.
bool terminal_start() { return false; }
bool terminal_active() { return false; }
void terminal_present() {}
void terminal_present_throttled() {}

void terminal_shutdown() {
    static bool done = false;
    if (done) return;
    done = true;
    const textcell* cells = video_text_memory();
    // A video_cursor_y() of 5 prints rows 0 to 4, and 0 prints none; the loop also stops at
    // screenrows.
    int lastrow = video_cursor_y() - 1;
    for (int row = 0; row <= lastrow && row < screenrows; ++row) {
        int end = screencolumns;
        while (end > 0 && cells[row * screencolumns + end - 1].character <= ' ') --end;
        for (int column = 0; column < end; ++column)
            std::putchar(cells[row * screencolumns + column].character);
        std::putchar('\n');
    }
    std::fflush(stdout);
}
