// What stands for the PC's text-mode video services: an 80 by 25 text
// memory of (character, attribute) cells, the video mode, and the hardware
// cursor. Drawing is a plain store into the text memory; the terminal
// presenter shows it on the real terminal when asked to.
#pragma once

struct textcell {
    unsigned char character;  // a code page 437 code
    unsigned char attrib;     // low nibble foreground, high nibble background
};
static_assert(sizeof(textcell) == 2);

inline constexpr int screencolumns = 80;
inline constexpr int screenrows = 25;

inline constexpr int videomodecolour = 3;
inline constexpr int videomodemono = 7;

// The current video mode: 3 (80x25 colour text) on this system.
int video_mode();
void video_set_mode(int mode);
// The text memory of the current mode.
textcell* video_text_memory();

// The hardware cursor: its shape as start and end scan lines (bit 5 of the
// start hides it) and its position.
void video_set_cursor_shape(int start, int end);
void video_set_cursor_position(int x, int y);
bool video_cursor_visible();
int video_cursor_start();
int video_cursor_end();
int video_cursor_x();
int video_cursor_y();

// Who shows the text memory: the terminal presenter installs itself as it
// takes over the terminal. Without one there is nothing to show.
struct video_presenter {
    void (*present)() = nullptr;
    void (*present_throttled)() = nullptr;
};
void video_install_presenter(video_presenter presenter);

// Brings the terminal up to date with the text memory now (without a
// presenter only the deferred drawing runs).
void video_present();
// The same while the program works without waiting for keys: at a capped
// rate, so that drawing never dominates the work.
void video_present_throttled();
// A drawing left for the moment the screen is next shown, for what changes
// far more often than anyone can see (the import's totals after every
// file): it runs when the terminal is brought up to date, before the
// picture is taken, and at video_draw_deferred(). A drawing set while one
// waits takes its place.
void video_defer(void (*draw)());
void video_draw_deferred();
