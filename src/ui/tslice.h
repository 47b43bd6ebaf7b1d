// Keyboard input with idle calls to the host while no key is waiting.
#pragma once

#include <cstdint>

#include "platform/host.h"

// System ids: 0 DOS, 1 OS/2, 2 DESQview, 3 Windows, 5 Windows 4 or later,
// 6 OS/2 with a DOS minor version of 4 or more.
extern int16_t id_os;
extern int16_t id_os_type;
extern int16_t id_os_ver[7][2];

// Key codes as get_character returns them: plain keys, and the scan codes
// that follow a 0 for extended keys.
enum : unsigned char {
    keybackspace = 8,
    keyenter = 13,
    keyesc = 27,
    keyf3 = 61,
    keyf4 = 62,
    keyf5 = 63,
    keyhome = 71,
    keyup = 72,
    keyleft = 75,
    keyright = 77,
    keyend = 79,
    keydown = 80,
    keyins = 82,
    keydel = 83,
};

int16_t get_os();
// The choice of get_os for the given answers of the host checks.
int16_t ChooseOs(const hostanswers& answers);
void t_slice(int16_t id);
// Waits for a key and returns its code; an extended key gives 0 first and
// its scan code at the next call.
unsigned char get_character();
// Waits, giving time back, until a key is waiting; the key stays unread.
void wait_for_key();
