// The PC's key codes, as the keyboard services give them and the terminal's
// key decoding makes them: one set for the program, the menus and the
// fields above as for the decoder below.
#pragma once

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
