// Turns the bytes a terminal sends for its keys into the key codes of the
// PC keyboard services: an ordinary key as its character code (code page
// 437), an extended key as 0 followed by its scan code. Knows the escape
// sequences of xterm, VT220, the Linux console and rxvt, with and without
// modifiers (a modified key counts as the plain key); sequences it does not
// know are swallowed whole, never passed on as characters. Text pasted
// between the bracketed paste marks (ESC [ 200 ~ ... ESC [ 201 ~) never
// counts as keys: it gives its characters, without line ends, control
// characters or key sequences, where a paste is accepted, and nothing
// elsewhere.
#pragma once

#include "platform/internal.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/keycodes.h"

// How long a lone Esc may wait for the rest of a sequence before it counts
// as the Esc key.
inline constexpr int escdelayms = 25;

class KeyDecoder {
public:
    // Decodes one byte; the codes of every key it completes are appended.
    void feed(unsigned char byte, std::vector<unsigned char>& codes);
    // Whether the bytes so far wait for more: the caller gives them the Esc
    // delay and then calls expire().
    bool pending() const { return state != State::ground; }
    // Nothing more came within the Esc delay: a lone Esc is the Esc key, a
    // sequence or character cut short is dropped.
    void expire(std::vector<unsigned char>& codes);
    // Whether a paste gives its characters (in a field that is edited).
    void accept_paste(bool accept) { acceptpaste = accept; }

private:
    enum class State { ground, escape, csi, linuxfunction, ss3, utf8 };

    void ground(unsigned char byte, std::vector<unsigned char>& codes);
    void sequencebyte(unsigned char byte, std::vector<unsigned char>& codes);
    void utf8byte(unsigned char byte, std::vector<unsigned char>& codes);
    void restart(unsigned char byte, std::vector<unsigned char>& codes);
    void finishcsi(unsigned char final, std::vector<unsigned char>& codes);

    State state = State::ground;
    std::string parameters;  // what came between the introducer and the final byte
    char32_t codepoint = 0;
    char32_t smallest = 0;  // the least code point of this UTF-8 length
    int continuations = 0;
    bool pasting = false;
    bool acceptpaste = false;
};
