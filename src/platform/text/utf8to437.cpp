#include "platform/text/utf8to437.h"

#include <strings.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/text/cp437.h"

namespace {

// The base letters of U+00C0 to U+017F, for the letters CP437 lacks (the
// ones it has are found in its own table first); "?" where there is none.
constexpr char latinbase[] = "AAAAAAACEEEEIIII"   // U+00C0
                             "DNOOOOOxOUUUUY?s"   // U+00D0
                             "aaaaaaaceeeeiiii"   // U+00E0
                             "dnooooo/ouuuuy?y"   // U+00F0
                             "AaAaAaCcCcCcCcDd"   // U+0100
                             "DdEeEeEeEeEeGgGg"   // U+0110
                             "GgGgHhHhIiIiIiIi"   // U+0120
                             "Ii??JjKkkLlLlLlL"   // U+0130
                             "lLlNnNnNnnNnOoOo"   // U+0140
                             "Oo??RrRrRrSsSsSs"   // U+0150
                             "SsTtTtTtUuUuUuUu"   // U+0160
                             "UuUuWwYyYZzZzZzs";  // U+0170
static_assert(sizeof latinbase - 1 == 0x180 - 0xC0);

struct spelled {
    char32_t character;
    const char* ascii;  // never longer than the character's UTF-8 form
};

// Punctuation and the few letters that take more than one ASCII letter;
// "" leaves the character out (a byte order mark, a zero-width space).
constexpr spelled spellings[] = {
    {U'\u00A6', "|"},  {U'\u00A8', "\""}, {U'\u00AD', "-"},   {U'\u00AF', "-"},  {U'\u00B3', "3"},   {U'\u00B4', "'"},
    {U'\u00B8', ","},  {U'\u00B9', "1"},  {U'\u0132', "IJ"},  {U'\u0133', "ij"}, {U'\u0152', "OE"},  {U'\u0153', "oe"},
    {U'\u0218', "S"},  {U'\u0219', "s"},  {U'\u021A', "T"},   {U'\u021B', "t"},  {U'\u02BC', "'"},   {U'\u02C6', "^"},
    {U'\u02DC', "~"},  {U'\u2010', "-"},  {U'\u2011', "-"},   {U'\u2012', "-"},  {U'\u2013', "-"},   {U'\u2014', "-"},
    {U'\u2015', "-"},  {U'\u2018', "'"},  {U'\u2019', "'"},   {U'\u201A', "'"},  {U'\u201B', "'"},   {U'\u201C', "\""},
    {U'\u201D', "\""}, {U'\u201E', "\""}, {U'\u201F', "\""},  {U'\u2022', "*"},  {U'\u2026', "..."}, {U'\u2032', "'"},
    {U'\u2033', "\""}, {U'\u2039', "<"},  {U'\u203A', ">"},   {U'\u2044', "/"},  {U'\u200B', ""},    {U'\u200C', ""},
    {U'\u200D', ""},   {U'\u2060', ""},   {U'\u20AC', "EUR"}, {U'\u2116', "No"}, {U'\u2122', "TM"},  {U'\u2212', "-"},
    {U'\uFEFF', ""},
};

bool IsSpace(char32_t c) { return (c >= U'\u2000' && c <= U'\u200A') || c == U'\u202F' || c == U'\u205F'; }
bool IsCombiningMark(char32_t c) { return c >= U'\u0300' && c <= U'\u036F'; }

// Appends the CP437 form of one character.
char* Convert(char32_t c, char* out) {
    unsigned char code;
    if (cp437_code(c, &code)) {
        *out++ = static_cast<char>(code);
        return out;
    }
    for (const spelled& entry : spellings) {
        if (entry.character != c) continue;
        std::size_t length = std::strlen(entry.ascii);
        std::memcpy(out, entry.ascii, length);
        return out + length;
    }
    if (IsCombiningMark(c)) return out;  // the letter before it stands for both
    if (c >= 0xC0 && c < 0x180)
        *out++ = latinbase[c - 0xC0];
    else
        *out++ = IsSpace(c) ? ' ' : '?';
    return out;
}

// The length of the valid sequence at `text` (2 to 4) and its character,
// or 0 when none starts there; `cut` tells that the sequence runs past the
// end of the bytes given.
std::size_t Decode(const unsigned char* text, std::size_t left, char32_t* character, bool* cut) {
    *cut = false;
    unsigned char lead = text[0];
    std::size_t length;
    char32_t value, lowest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == left) {
            *cut = true;
            return 0;
        }
        if ((text[i] & 0xC0) != 0x80) return 0;
        value = value << 6 | (text[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no UTF-8.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *character = value;
    return length;
}

enum class setting { detect, cp437, utf8 };

setting Setting() {
    const char* value = std::getenv("PELMO_LIST_ENCODING");
    if (value == nullptr) return setting::detect;
    if (strcasecmp(value, "cp437") == 0) return setting::cp437;
    if (strcasecmp(value, "utf-8") == 0 || strcasecmp(value, "utf8") == 0) return setting::utf8;
    return setting::detect;
}

// The eight words from `bytes` put together.
uint64_t EightWords(const unsigned char* bytes) {
    uint64_t words[8];
    std::memcpy(words, bytes, sizeof words);
    return (words[0] | words[1]) | (words[2] | words[3]) | (words[4] | words[5]) | (words[6] | words[7]);
}

// Where the run of ASCII bytes from `at` ends. Lists are mostly ASCII and
// every one is asked, so 64 bytes are tested at a step, then eight, then
// one.
std::size_t AsciiRunEnd(const unsigned char* text, std::size_t at, std::size_t length) {
    constexpr uint64_t highbits = 0x8080808080808080ULL;
    constexpr std::size_t block = 64;
    for (; at + block <= length; at += block)
        if ((EightWords(text + at) & highbits) != 0) break;
    for (uint64_t word; at + sizeof word <= length; at += sizeof word) {
        std::memcpy(&word, text + at, sizeof word);
        if ((word & highbits) != 0) break;
    }
    while (at < length && text[at] < 0x80) ++at;
    return at;
}

}  // namespace

bool is_multibyte_utf8(const char* data, std::size_t length, bool whole) {
    const auto* text = reinterpret_cast<const unsigned char*>(data);
    bool multibyte = false;
    for (std::size_t at = 0; at < length;) {
        at = AsciiRunEnd(text, at, length);
        if (at == length) break;
        char32_t character;
        bool cut;
        std::size_t used = Decode(text + at, length - at, &character, &cut);
        if (used == 0) return cut && !whole && multibyte;
        multibyte = true;
        at += used;
    }
    return multibyte;
}

bool read_as_utf8(const char* sample, std::size_t length, bool whole) {
    switch (Setting()) {
    case setting::cp437:
        return false;
    case setting::utf8:
        return true;
    case setting::detect:
        break;
    }
    return is_multibyte_utf8(sample, std::min(length, encodingsample), whole && length <= encodingsample);
}

std::size_t utf8_to_cp437(char* text, std::size_t length) {
    auto* in = reinterpret_cast<const unsigned char*>(text);
    char* out = text;
    for (std::size_t at = 0; at < length;) {
        char32_t character;
        bool cut;
        std::size_t used = in[at] < 0x80 ? 0 : Decode(in + at, length - at, &character, &cut);
        if (used == 0) {
            *out++ = static_cast<char>(in[at++]);
            continue;
        }
        // Every form written is at most as long as the sequence read, so
        // the output never overtakes the input.
        out = Convert(character, out);
        at += used;
    }
    return static_cast<std::size_t>(out - text);
}

void utf8_to_cp437(char* text) { text[utf8_to_cp437(text, std::strlen(text))] = 0; }

void utf8_to_cp437(std::string& text) { text.resize(utf8_to_cp437(text.data(), text.size())); }
