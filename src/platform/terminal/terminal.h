// The terminal room (platform/terminal): the PC's screen and keyboard on a
// real terminal. The text memory (video), the key codes and the keyboard
// services, the decoding of a terminal's key sequences, the presenter
// below (ncursesw, in its files alone), plain console text for runs
// without a screen and a plain question on the terminal. It uses the text
// room and the single-file services; the rooms above use video.h,
// keyboard.h, terminal.h, terminalexit.h, console.h and ttyprompt.h.
//
// The terminal presenter: shows the text memory on the real terminal and
// reads its keys. The program starts it once; tests never do and work on
// the text memory alone.
#pragma once

#include <string>

// Takes over the terminal when standard input and output are terminals.
// Returns false when there is no terminal to take over.
bool terminal_start();
// Why the last terminal_start failed on a terminal: TERM unset, a type
// without a terminfo entry here, a type that cannot place the cursor; ""
// when it did not fail, or when there was no terminal at all.
std::string terminal_start_problem();
bool terminal_active();
// Repaints the changed cells now / at a capped rate.
void terminal_present();
void terminal_present_throttled();
// Waits up to `timeoutms` milliseconds (-1: without limit) until the
// terminal has bytes or something else wants attention (a resize, a
// signal), and reads what is there into `buffer`. Returns the number of
// bytes read; 0 when there were none. Bytes typed while the terminal is too
// small to show the screen are dropped, since nobody can see what they do;
// a lone Esc there ends the program as Ctrl+C does.
int terminal_read(unsigned char* buffer, int size, int timeoutms);
// Gives the terminal back, leaving the last screen readable above the
// shell's prompt; without a terminal, prints the screen as plain text.
// Safe to call more than once.
void terminal_shutdown();
