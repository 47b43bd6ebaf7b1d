#include "platform/terminal/keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>

#include "platform/terminal/keydecode.h"
#include "platform/terminal/terminal.h"

namespace {

bool scriptset = false;
std::deque<unsigned char> scripted;

std::deque<unsigned char> typed;
KeyDecoder decoder;
timespec lastbyte{};

long MillisecondsSince(const timespec& then) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - then.tv_sec) * 1000L + (now.tv_nsec - then.tv_nsec) / 1'000'000L;
}

void Deliver(const std::vector<unsigned char>& codes) { typed.insert(typed.end(), codes.begin(), codes.end()); }

// Reads what the terminal has (waiting up to `timeoutms`) and decodes it;
// a sequence that waited out the Esc delay is settled.
void ReadTerminal(int timeoutms) {
    unsigned char bytes[256];
    int count = terminal_read(bytes, static_cast<int>(sizeof bytes), timeoutms);
    std::vector<unsigned char> codes;
    for (int i = 0; i < count; ++i) decoder.feed(bytes[i], codes);
    if (count > 0) clock_gettime(CLOCK_MONOTONIC, &lastbyte);
    if (decoder.pending() && MillisecondsSince(lastbyte) >= escdelayms) decoder.expire(codes);
    Deliver(codes);
}

[[noreturn]] void NoKeySource(const char* reason) {
    std::fprintf(stderr, "keyboard: a key was wanted %s\n", reason);
    std::abort();
}

}  // namespace

void kbd_script(const std::vector<unsigned char>& codes) {
    scriptset = true;
    scripted.assign(codes.begin(), codes.end());
}

int kbd_script_left() { return static_cast<int>(scripted.size()); }

void kbd_accept_paste(bool accept) { decoder.accept_paste(accept); }

bool kbd_key_waiting() {
    if (scriptset) return !scripted.empty();
    if (typed.empty() && terminal_active()) ReadTerminal(0);
    return !typed.empty();
}

unsigned char kbd_read_key() {
    std::deque<unsigned char>& source = scriptset ? scripted : typed;
    unsigned char code = source.front();
    source.pop_front();
    return code;
}

// Sleeps in poll() until the terminal has bytes, is resized or a signal
// comes; only a pending Esc limits the sleep, to its delay.
void kbd_idle() {
    if (scriptset) NoKeySource("after the key script ran out");
    if (!terminal_active()) NoKeySource("but there is no terminal to read it from");
    terminal_present();
    int timeoutms = -1;
    if (decoder.pending()) {
        long left = escdelayms - MillisecondsSince(lastbyte);
        timeoutms = left > 0 ? static_cast<int>(left) : 0;
    }
    ReadTerminal(timeoutms);
}
