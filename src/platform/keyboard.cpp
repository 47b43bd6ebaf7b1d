/*
 * Hands out keys from a queue that kbd_script fills in advance, and aborts the process when
 * kbd_idle is reached.
 */
#include "platform/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/terminal.h"

namespace {

std::deque<unsigned char> scripted;

}  // namespace

void kbd_script(const std::vector<unsigned char>& codes) {
    scripted.assign(codes.begin(), codes.end());
}

int kbd_script_left() { return static_cast<int>(scripted.size()); }

bool kbd_key_waiting() { return !scripted.empty(); }

// Needs kbd_key_waiting to be true first: front and pop_front are undefined on an empty queue.
unsigned char kbd_read_key() {
    unsigned char code = scripted.front();
    scripted.pop_front();
    return code;
}

void kbd_idle() {
    std::fputs("keyboard: a key was wanted after the key script ran out\n", stderr);
    std::abort();
}
