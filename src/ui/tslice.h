// Keyboard input with idle calls to the host while no key is waiting.
#pragma once

#include <cstdint>

#include "platform/host.h"

// System ids: 0 DOS, 1 OS/2, 2 DESQview, 3 Windows, 5 Windows 4 or later,
// 6 OS/2 with a DOS minor version of 4 or more.
extern int16_t id_os;
extern int16_t id_os_type;
extern int16_t id_os_ver[7][2];

int16_t get_os();
// The choice of get_os for the given answers of the host checks.
int16_t ChooseOs(const hostanswers& answers);
void t_slice(int16_t id);
// Waits for a key and returns its code (platform/terminal/keyboard.h); an
// extended key gives 0 first and its scan code at the next call.
unsigned char get_character();
// Waits, giving time back, until a key is waiting; the key stays unread.
void wait_for_key();
