// What stands for the PC keyboard services: key codes in the PC's
// convention (an extended key is 0 followed by its scan code), read from the
// terminal or, in tests, from a script.
#pragma once

#include <vector>

// The key codes: a plain key gives its character code, an extended key a 0
// and then its PC scan code.
enum : unsigned char {
    keybackspace = 8,
    keyenter = 13,
    keyesc = 27,
};
// PC scan codes of the extended keys, the code that follows the 0.
enum : unsigned char {
    keyshifttab = 15,
    keyf1 = 59,  // F2 to F10 follow: 60 ... 68
    keyf3 = keyf1 + 2,
    keyf4 = keyf1 + 3,
    keyf5 = keyf1 + 4,
    keyhome = 71,
    keyup = 72,
    keypgup = 73,
    keyleft = 75,
    keyright = 77,
    keyend = 79,
    keydown = 80,
    keypgdn = 81,
    keyins = 82,
    keydel = 83,
};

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
