/*
 * Keeps the text cells, mode and cursor as plain state; a store shows nothing by itself, and a
 * present call hands over to the installed presenter, which reads cells and cursor back.
 */
#include "platform/terminal/video.h"

namespace {

textcell textmemory[screenrows * screencolumns];
int currentmode = videomodecolour;
int cursorstart = 6;
int cursorend = 7;
int cursorx = 0;
int cursory = 0;
void (*deferred)() = nullptr;
video_presenter presenter;

}  // namespace

int video_mode() { return currentmode; }
void video_set_mode(int mode) { currentmode = mode; }
textcell* video_text_memory() { return textmemory; }

void video_set_cursor_shape(int start, int end) {
    cursorstart = start;
    cursorend = end;
}

void video_set_cursor_position(int x, int y) {
    cursorx = x;
    cursory = y;
}

// A start of 6 shows the cursor; 0x26 has the bit set and hides it.
bool video_cursor_visible() { return (cursorstart & 0x20) == 0; }
int video_cursor_start() { return cursorstart; }
int video_cursor_end() { return cursorend; }
int video_cursor_x() { return cursorx; }
int video_cursor_y() { return cursory; }

void video_install_presenter(video_presenter installed) { presenter = installed; }

void video_present() {
    if (presenter.present != nullptr)
        presenter.present();
    else
        video_draw_deferred();
}

void video_present_throttled() {
    // Without a presenter a deferred drawing stays queued here.
    if (presenter.present_throttled != nullptr) presenter.present_throttled();
}

void video_defer(void (*draw)()) { deferred = draw; }

void video_draw_deferred() {
    void (*draw)() = deferred;
    // Cleared before the call, so that a drawing which defers another keeps it queued, and one
    // which presents does not run itself again.
    deferred = nullptr;
    if (draw != nullptr) draw();
}
