// The terminal presenter: shows the text memory on the real terminal and
// reads its keys. The program starts it once; tests never do and work on
// the text memory alone.
#pragma once

// Takes over the terminal when standard input and output are terminals.
// Returns false when there is no terminal to take over.
bool terminal_start();
bool terminal_active();
// Repaints the changed cells now / at a capped rate.
void terminal_present();
void terminal_present_throttled();
// Gives the terminal back, leaving the last screen readable above the
// shell's prompt; without a terminal, prints the screen as plain text.
// Safe to call more than once.
void terminal_shutdown();
