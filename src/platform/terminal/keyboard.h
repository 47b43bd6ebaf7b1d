// What stands for the PC keyboard services: key codes in the PC's
// convention (an extended key is 0 followed by its scan code), read from the
// terminal or, in tests, from a script.
#pragma once

#include <vector>

#include "platform/terminal/keycodes.h"

bool kbd_key_waiting();
// The next code; call only when kbd_key_waiting() says one is there.
unsigned char kbd_read_key();
// Sleeps in the kernel until a key may be waiting, after bringing the
// terminal up to date; the program's idle call.
void kbd_idle();
// Whether text pasted into the terminal is typed (while a field is edited)
// or ignored (everywhere else, so that a paste never drives a menu).
void kbd_accept_paste(bool accept);

// Tests: the given codes are the keys from now on, in place of a terminal.
// A program that wants a key after the script has run out is a fault of the
// test; it ends with a message rather than waiting forever.
void kbd_script(const std::vector<unsigned char>& codes);
// Codes left unread in the script.
int kbd_script_left();
