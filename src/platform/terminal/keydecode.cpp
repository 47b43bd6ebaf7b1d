#include "platform/terminal/keydecode.h"

#include <cstdlib>

#include "platform/text/cp437.h"

namespace {

constexpr unsigned char esc = 27;  // the byte that starts a sequence
constexpr std::size_t longestparameters = 16;

void Extended(std::vector<unsigned char>& codes, unsigned char scan) {
    codes.push_back(0);
    codes.push_back(scan);
}

// The keys that every terminal sends as a final letter (CSI or SS3): the
// cursor keys, Home and End, F1 to F4; rxvt's lower-case letters are its
// modified arrows.
int LetterScan(unsigned char final) {
    switch (final) {
    case 'A':
    case 'a':
        return keyup;
    case 'B':
    case 'b':
        return keydown;
    case 'C':
    case 'c':
        return keyright;
    case 'D':
    case 'd':
        return keyleft;
    case 'H':
        return keyhome;
    case 'F':
        return keyend;
    case 'P':
        return keyf1;
    case 'Q':
        return keyf1 + 1;
    case 'R':
        return keyf1 + 2;
    case 'S':
        return keyf1 + 3;
    default:
        return -1;
    }
}

// VT220 style "CSI n ~"; rxvt ends the same numbers with ^, $ or @ when a
// modifier is held.
int NumberScan(int number) {
    switch (number) {
    case 1:
    case 7:
        return keyhome;
    case 2:
        return keyins;
    case 3:
        return keydel;
    case 4:
    case 8:
        return keyend;
    case 5:
        return keypgup;
    case 6:
        return keypgdn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return keyf1 + (number - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return keyf1 + 5 + (number - 17);
    default:
        return -1;
    }
}

bool IsPrivate(const std::string& parameters) {
    return !parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?';
}

// Of the codes from `start` on, keeps only what a paste may give: the
// characters, or nothing at all where no paste is accepted.
void KeepPasted(std::vector<unsigned char>& codes, std::size_t start, bool accepted) {
    std::size_t kept = start;
    for (std::size_t i = start; i < codes.size(); ++i) {
        if (codes[i] == 0) {
            ++i;  // an extended key and its scan code
        } else if (accepted && codes[i] >= ' ' && codes[i] != 127) {
            codes[kept++] = codes[i];
        }
    }
    codes.resize(kept);
}

void FinishCsi(const std::string& parameters, unsigned char final, std::vector<unsigned char>& codes) {
    if (parameters.size() > longestparameters || IsPrivate(parameters)) return;
    int scan = -1;
    if (final == '~' || final == '^' || final == '$' || final == '@')
        scan = NumberScan(std::atoi(parameters.c_str()));
    else if (final == 'Z')
        scan = keyshifttab;
    else
        scan = LetterScan(final);
    if (scan >= 0) Extended(codes, static_cast<unsigned char>(scan));
}

// SS3: the application-mode cursor keys and F1 to F4, and the numeric
// keypad in application mode, which types its characters.
void FinishSs3(unsigned char final, std::vector<unsigned char>& codes) {
    if (final == 'M') {
        codes.push_back(keyenter);
    } else if (final >= 'j' && final <= 'y') {
        codes.push_back(static_cast<unsigned char>("*+,-./0123456789"[final - 'j']));
    } else if (final == 'X') {
        codes.push_back('=');
    } else {
        int scan = LetterScan(final);
        if (scan >= 0) Extended(codes, static_cast<unsigned char>(scan));
    }
}

bool IsParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F && byte != '$'; }
bool IsFinalByte(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || byte == '$'; }

}  // namespace

void KeyDecoder::feed(unsigned char byte, std::vector<unsigned char>& codes) {
    std::size_t start = codes.size();
    switch (state) {
    case State::ground:
        ground(byte, codes);
        break;
    case State::escape:
        if (byte == '[' || byte == 'O') {
            state = byte == '[' ? State::csi : State::ss3;
            parameters.clear();
        } else if (byte == esc) {
            codes.push_back(keyesc);  // Esc pressed twice: the first is complete
        } else {
            state = State::ground;  // Alt with a key: not a key of the PC's table
        }
        break;
    case State::csi:
        if (byte == '[' && parameters.empty())
            state = State::linuxfunction;
        else
            sequencebyte(byte, codes);
        break;
    case State::ss3:
        sequencebyte(byte, codes);
        break;
    case State::linuxfunction:
        if (byte >= 'A' && byte <= 'E') {
            Extended(codes, static_cast<unsigned char>(keyf1 + (byte - 'A')));
            state = State::ground;
        } else if (IsFinalByte(byte)) {
            state = State::ground;
        } else {
            restart(byte, codes);
        }
        break;
    case State::utf8:
        utf8byte(byte, codes);
        break;
    }
    if (pasting) KeepPasted(codes, start, acceptpaste);
}

void KeyDecoder::expire(std::vector<unsigned char>& codes) {
    if (state == State::escape && !pasting) codes.push_back(keyesc);
    state = State::ground;
}

void KeyDecoder::ground(unsigned char byte, std::vector<unsigned char>& codes) {
    if (byte == esc) {
        state = State::escape;
    } else if (byte == '\r' || byte == '\n') {
        codes.push_back(keyenter);
    } else if (byte == 8 || byte == 127) {
        codes.push_back(keybackspace);
    } else if (byte == 0) {
        // Ctrl+Space: a 0 would announce an extended key that does not follow.
    } else if (byte < 0x80) {
        codes.push_back(byte);  // characters, Tab and the Ctrl letters
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        continuations = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
        smallest = continuations == 1 ? 0x80 : continuations == 2 ? 0x800 : 0x10000;
        codepoint = byte & (0x3F >> continuations);
        state = State::utf8;
    }
    // Any other byte cannot start a character in UTF-8: dropped.
}

void KeyDecoder::sequencebyte(unsigned char byte, std::vector<unsigned char>& codes) {
    if (IsParameterByte(byte)) {
        if (parameters.size() <= longestparameters) parameters += static_cast<char>(byte);
    } else if (IsFinalByte(byte)) {
        if (state == State::csi)
            finishcsi(byte, codes);
        else if (parameters.size() <= longestparameters)
            FinishSs3(byte, codes);
        state = State::ground;
    } else {
        restart(byte, codes);
    }
}

void KeyDecoder::utf8byte(unsigned char byte, std::vector<unsigned char>& codes) {
    if ((byte & 0xC0) != 0x80) {
        restart(byte, codes);
        return;
    }
    codepoint = codepoint << 6 | (byte & 0x3F);
    if (--continuations > 0) return;
    state = State::ground;
    unsigned char code = 0;
    if (codepoint >= smallest && cp437_code(codepoint, &code)) codes.push_back(code);
}

void KeyDecoder::finishcsi(unsigned char final, std::vector<unsigned char>& codes) {
    if (final == '~' && (parameters == "200" || parameters == "201"))
        pasting = parameters == "200";
    else
        FinishCsi(parameters, final, codes);
}

// A byte that cannot continue what came before: what came before is
// dropped and the byte starts afresh.
void KeyDecoder::restart(unsigned char byte, std::vector<unsigned char>& codes) {
    state = State::ground;
    ground(byte, codes);
}
