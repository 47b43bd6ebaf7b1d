#include "import/descshape.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "import/fbrecord.h"
#include "import/miscfunc.h"
#include "platform/text/dosname.h"

namespace {

constexpr std::size_t fbnamelength = fbnamefieldlength;

}  // namespace

void VerifyLength(char* name) {
    std::size_t length = std::strlen(name);
    if (length < fbnamelength) {
        // The extension (from the last dot) moves to the end of the 12
        // places, and spaces fill the gap it leaves.
        const char* dot = std::strrchr(name, '.');
        std::size_t extension = dot != nullptr ? length - static_cast<std::size_t>(dot - name) : 0;
        std::memmove(name + fbnamelength - extension, name + length - extension, extension + 1);
        std::memset(name + length - extension, ' ', fbnamelength - length);
    }
    dos_upcase(name);
}

namespace {

// imptchecklength for a caller that knows both lengths already: the file
// list import collects every line of a CD this way, and finding the two
// lengths again cost as much as the joining. `capacity` is the block's when
// the caller knows it, else 0; returns the capacity after.
std::size_t MakeRoomFor(char** buffer, std::size_t length, std::size_t added, std::size_t capacity = 0) {
    if (*buffer == nullptr) {
        *buffer = dyn_alloc(added + 10);
        return added + 10;
    }
    std::size_t size = capacity != 0 ? capacity : dyn_sizeof(buffer, length);
    if (length + added + 10 < size) return size;
    // Half as large again at least: one block serves a list's descriptions
    // one after another, and a block just large enough would grow again
    // for the next description of the same length.
    std::size_t grown = std::max(length + added + 11, size + size / 2);
    char* block = dyn_alloc(grown);
    std::memcpy(block, *buffer, length + 1);
    dyn_free(buffer);
    *buffer = block;
    return grown;
}

}  // namespace

void imptchecklength(char** buffer, const char* text) {
    MakeRoomFor(buffer, *buffer != nullptr ? std::strlen(*buffer) : 0, std::strlen(text));
}

void AddDescPart(const char* line, std::size_t length, int16_t column, char** description, descblock& known) {
    std::size_t skipped = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    const char* part = line + std::min(skipped, length);
    const char* partend = line + length;
    while (part < partend && *part == ' ') ++part;
    while (partend > part && partend[-1] == ' ') --partend;
    auto partlength = static_cast<std::size_t>(partend - part);
    // desclength is 16 bits: text beyond maxdesclength is dropped.
    std::size_t separator = known.length > 0 ? 1 : 0;
    if (known.length + separator > maxdesclength) return;
    partlength = std::min(partlength, maxdesclength - known.length - separator);
    known.capacity = MakeRoomFor(description, known.length, partlength, known.capacity);
    char* end = *description + known.length;
    if (separator != 0) *end++ = ' ';
    std::memcpy(end, part, partlength);
    end[partlength] = 0;
    known.length += separator + partlength;
}

void GetDesc(const char* line, int16_t column, char** description) {
    descblock known{*description != nullptr ? std::strlen(*description) : 0};
    AddDescPart(line, std::strlen(line), column, description, known);
}

namespace {

// The words of a text single-spaced, without separators at either end, as
// the wrapping takes them; returns the length written. `out` may be `text`
// itself: it never passes the byte being read.
std::size_t CollapseSpaces(const char* text, char* out) {
    char* start = out;
    for (const char* next = text; *next != 0; ++next) {
        if (!IsSeparator(*next)) {
            *out++ = *next;
        } else if (out != start && next[1] != 0 && !IsSeparator(next[1])) {
            *out++ = ' ';
        }
    }
    *out = 0;
    return static_cast<std::size_t>(out - start);
}

constexpr std::size_t markblock = 16;

// Whether any of the 16 bytes at `block` is a control character or a
// space followed by a space; block[16] is read as the last byte's
// successor.
bool HasSeparatorRun(const char* block) {
#if defined(__SSE2__)
    const __m128i lastcontrol = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    const __m128i space = _mm_set1_epi8(' ');
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 1));
    __m128i control = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(here, lastcontrol), here), _mm_cmpeq_epi8(here, del));
    __m128i doubled = _mm_and_si128(_mm_cmpeq_epi8(here, space), _mm_cmpeq_epi8(next, space));
    return _mm_movemask_epi8(_mm_or_si128(control, doubled)) != 0;
#else
    unsigned char found = 0;
    for (std::size_t j = 0; j < markblock; ++j) {
        auto c = static_cast<unsigned char>(block[j]);
        auto next = static_cast<unsigned char>(block[j + 1]);
        found |= static_cast<unsigned char>((c < 32) | (c == 127) | ((c == ' ') & (next == ' ')));
    }
    return found != 0;
#endif
}

// Whether the text is single-spaced words already: no control character,
// no two spaces in a row, no space at either end. Every description of a
// CD is asked, so its bytes are tested sixteen at a step.
bool SingleSpaced(const char* text, std::size_t length) {
    if (length == 0) return true;
    if (text[0] == ' ' || text[length - 1] == ' ') return false;
    std::size_t at = 0;
    // text[length] is the terminator: each block's successor byte is there.
    for (; at + markblock <= length; at += markblock)
        if (HasSeparatorRun(text + at)) return false;
    if (at == length) return true;
    // The last bytes in a block of their own, filled with a letter.
    char last[markblock + 1];
    std::memset(last, 'x', sizeof last);
    std::memcpy(last, text + at, length - at);
    return !HasSeparatorRun(last);
}

// Turns into line breaks the spaces after which the next word would pass
// the 45th column of its line; a word longer than a line stands on a line
// of its own. True when the first word is such a word, which a break then
// precedes as well.
bool BreakLines(char* text, std::size_t length) {
    char* end = text + length;
    bool breakfirst = false;
    for (char* line = text; end - line > static_cast<std::ptrdiff_t>(wrapwidth);) {
        if (line[wrapwidth] == ' ') {
            line[wrapwidth] = '\r';
            line += wrapwidth + 1;
            continue;
        }
        if (void* space = memrchr(line, ' ', wrapwidth)) {
            char* last = static_cast<char*>(space);
            *last = '\r';
            line = last + 1;
            continue;
        }
        breakfirst = breakfirst || line == text;
        void* after = std::memchr(line + wrapwidth, ' ', static_cast<std::size_t>(end - line) - wrapwidth);
        if (after == nullptr) break;
        char* wordend = static_cast<char*>(after);
        *wordend = '\r';
        line = wordend + 1;
    }
    return breakfirst;
}

}  // namespace

void ReformatDesc(char** buffer) { ShapeDesc(buffer); }

std::size_t ShapeDesc(char** buffer) { return *buffer != nullptr ? ShapeDesc(buffer, std::strlen(*buffer)) : 0; }

std::size_t ShapeDesc(char** buffer, std::size_t length) {
    if (*buffer == nullptr) return 0;
    char* text = *buffer;
    // Shaped where it stands: collapsing only ever shortens the text, and
    // the breaks take the places of spaces. Text that is already
    // single-spaced, as the collected parts mostly are, is left as it is
    // and its breaks are found line by line, not word by word. Other text
    // is collapsed first, its tabs and other control characters read as
    // spaces.
    if (!SingleSpaced(text, length)) length = CollapseSpaces(text, text);
    if (!BreakLines(text, length)) return length;
    // A first word longer than a line gets a break in front of it, the one
    // shape that needs a byte more than the text had. The new block is made
    // while the old is held, so that the two never share an address.
    char* output = dyn_alloc(length + 20);
    output[0] = '\r';
    std::memcpy(output + 1, text, length + 1);
    dyn_free(buffer);
    *buffer = output;
    return length + 1;
}
