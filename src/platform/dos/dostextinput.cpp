#include "platform/dos/dostextinput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dos/doslocate.h"
#include "platform/terminalwait.h"
#include "platform/text/utf8to437.h"

using namespace doslayer;

namespace {

// How many bytes the search for a control character reads at a step.
constexpr std::size_t controlblock = 16;

// How many bytes from `from` come before the first control character
// (below 32, or 127), which one of the controlblock bytes at every step from
// `from` on must be. A block at a time: a test for each byte of a CD's every
// line cost more than the rest of reading the line.
std::size_t before_control(const char* from) {
#if defined(__SSE2__)
    const __m128i lastcontrol = _mm_set1_epi8(31);
    const __m128i del = _mm_set1_epi8(127);
    for (std::size_t at = 0;; at += controlblock) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(block, lastcontrol), block);
        int found = _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(block, del)));
        if (found != 0) return at + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
#else
    std::size_t at = 0;
    while (static_cast<unsigned char>(from[at]) >= 32 && from[at] != 127) ++at;
    return at;
#endif
}

}  // namespace

struct DosTextInput::source {
    std::unique_ptr<byte_reader> reader;
    // Room for the first bytes that tell the text's encoding, and a block
    // of NULs after the bytes read: a search for a line's end, which reads
    // a block at a time, stops at the first of them.
    static constexpr std::size_t room = encodingsample;
    std::array<char, room + controlblock> buffer;
    std::size_t position = 0;
    std::size_t filled = 0;
    // Where the text in the buffer ends: its first Ctrl-Z, else `filled`.
    // Looked for once a read, not in every line.
    std::size_t textend = 0;
    bool whole = false;  // all of a plain file is in the buffer

    // The bytes from `from` to `filled` have just been read.
    void added(std::size_t from) {
        std::memset(buffer.data() + filled, 0, controlblock);
        if (textend != from) return;  // a Ctrl-Z came before them
        const void* mark = std::memchr(buffer.data() + from, 26, filled - from);
        textend = mark != nullptr ? static_cast<std::size_t>(static_cast<const char*>(mark) - buffer.data()) : filled;
    }

    // What the reader gives; the screen is brought up to date first when
    // the read would have to wait.
    long read(char* into, std::size_t count) {
        errno = 0;
        long got = reader->read_now(into, count);
        if (got == byte_reader::wouldblock) {
            terminal_wait wait;
            got = reader->read(into, count);
        }
        if (got < 0 && readerror == 0) readerror = errno != 0 ? errno : EIO;
        return got;
    }
    int readerror = 0;  // the errno of the first read that failed
};

DosTextInput::DosTextInput() = default;
DosTextInput::DosTextInput(const char* path) { open(path); }
DosTextInput::~DosTextInput() = default;

bool DosTextInput::open(const char* path) {
    close();
    terminal_wait wait;
    found_entry entry;
    if (!find_file(path, &entry)) {
        openfault = std::strerror(ENOENT);
        lastmissing = true;
        return false;
    }
    std::unique_ptr<byte_reader> reader = entry.where->open_read(entry.inner, &openfault);
    if (reader == nullptr) return false;
    // Not value-initialised: clearing the 16 KB buffer for every list
    // opened cost more than reading a small list.
    input.reset(new source);
    input->reader = std::move(reader);
    std::memset(input->buffer.data(), 0, controlblock);
    ateof = failed = false;
    return true;
}

void DosTextInput::close() {
    input.reset();
    openfault.clear();
    lastmissing = false;
    ateof = failed = true;
}

std::string DosTextInput::trouble() const {
    if (input == nullptr) return openfault;
    return input->readerror != 0 ? std::strerror(input->readerror) : "";
}

bool DosTextInput::is_open() const { return input != nullptr; }

bool DosTextInput::starts_in_utf8() {
    long long size = input != nullptr && input->filled == 0 ? input->reader->plain_size() : -1;
    if (size < 0) return read_as_utf8("", 0, false);
    // Its size tells when the whole of a short file has been read, without
    // a last read that finds the end.
    std::size_t wanted = static_cast<std::size_t>(std::min<long long>(size, encodingsample));
    while (input->filled < wanted) {
        long got = input->read(input->buffer.data() + input->filled, source::room - input->filled);
        if (got <= 0) break;
        std::size_t from = input->filled;
        input->filled += static_cast<std::size_t>(got);
        input->added(from);
    }
    input->whole = input->filled == static_cast<unsigned long long>(size);
    return read_as_utf8(input->buffer.data(), input->filled, input->filled < encodingsample);
}

bool DosTextInput::get(char& character) {
    while (!ateof && !failed) {
        if (input->position == input->filled) {
            if (input->whole) break;
            long got = input->read(input->buffer.data(), source::room);
            if (got <= 0) break;
            input->position = input->textend = 0;
            input->filled = static_cast<std::size_t>(got);
            input->added(0);
        }
        char c = input->buffer[input->position++];
        if (c == '\r') continue;
        if (c == 26) break;  // Ctrl-Z ends the text, whatever follows
        character = c;
        return true;
    }
    // The end, a read error and a file that never opened all read as the
    // end, so that no reading loop can wait on a stream that gives nothing.
    ateof = failed = true;
    return false;
}

namespace {

// The first `wanted` in [from, to), else `to`: by the library's search,
// which costs far less per byte than a test of every byte.
const char* find_in(const char* from, const char* to, char wanted) {
    const void* found = std::memchr(from, wanted, static_cast<std::size_t>(to - from));
    return found != nullptr ? static_cast<const char*>(found) : to;
}

// Copies [from, to) without its CRs; returns the count copied. A DOS line
// holds one, just in front of its line feed.
std::size_t copy_without_cr(const char* from, const char* to, char* out) {
    char* start = out;
    while (from != to) {
        const char* cr = find_in(from, to, '\r');
        std::memcpy(out, from, static_cast<std::size_t>(cr - from));
        out += cr - from;
        from = cr == to ? to : cr + 1;
    }
    return static_cast<std::size_t>(out - start);
}

}  // namespace

std::size_t DosTextInput::getlinepart(char* buffer, std::size_t room, bool& ended) {
    std::size_t stored = 0;
    ended = false;
    while (stored < room) {
        if (ateof || failed || input->position == input->filled) {
            char c;
            if (!get(c) || c == '\n') {
                ended = true;
                return stored;
            }
            buffer[stored++] = c;
            continue;
        }
        // The bytes already buffered, up to the line feed or the end of
        // the text, without a call for each.
        const char* data = input->buffer.data();
        const char* next = data + input->position;
        const char* textend = data + input->textend;
        const char* last = next + std::min(static_cast<std::size_t>(textend - next), room - stored);
        const char* stop = find_in(next, last, '\n');
        stored += copy_without_cr(next, stop, buffer + stored);
        input->position = static_cast<std::size_t>(stop - data);
        if (stop != last) {
            ended = true;
            ++input->position;
            return stored;
        }
        if (stop == textend && input->textend < input->filled) {
            ended = true;
            input->position = input->filled;  // Ctrl-Z ends the text
            ateof = failed = true;
            return stored;
        }
    }
    return stored;
}

char* DosTextInput::bufferedline(std::size_t& length) {
    if (ateof || failed) return nullptr;
    char* data = input->buffer.data();
    char* from = data + input->position;
    // The line ends at its first control character, if that is its line
    // end; the NULs after the bytes read stop the search there.
    char* stop = from + before_control(from);
    char* linefeed = *stop == '\r' ? stop + 1 : stop;
    if (linefeed >= data + input->textend || *linefeed != '\n') return nullptr;
    *stop = 0;
    input->position = static_cast<std::size_t>(linefeed + 1 - data);
    length = static_cast<std::size_t>(stop - from);
    return from;
}
