// Text files of the drives read as DOS reads them in text mode.
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <cstddef>
#include <memory>
#include <string>

// A text input stream in DOS text mode: every carriage return is dropped, a
// byte 26 ends the file as if the file ended there. A read that meets the
// end sets both eof and fail, as the standard streams do; a read error and
// a file that did not open count the same way (ended and failed from the
// start), so that every reading loop ends. Reads go through a buffer.
class DosTextInput {
public:
    DosTextInput();
    explicit DosTextInput(const char* path);
    ~DosTextInput();
    DosTextInput(const DosTextInput&) = delete;
    DosTextInput& operator=(const DosTextInput&) = delete;

    bool open(const char* path);
    void close();
    bool is_open() const;
    // Why the text did not open ("is a FIFO, not a file", "Permission
    // denied") or why a read of it failed, as the system says it; "" when
    // neither happened. A stream that stopped early on an error reads as
    // ended: only this tells the two apart.
    std::string trouble() const;
    // Whether the last open found no file of that name.
    bool missing() const { return lastmissing; }
    // Whether the text is to be read as UTF-8, by its first bytes as
    // read_as_utf8 tells it; asked before anything is read. They are read
    // into the stream's buffer, where the reads that follow find them; a
    // source that cannot tell its size is not read ahead, and the setting
    // alone decides.
    bool starts_in_utf8();
    bool eof() const { return ateof; }
    bool fail() const { return failed; }
    // Reads one character; false (and eof / fail set) when none is left.
    bool get(char& character);
    // Reads the characters of a line, the same ones get() would give, into
    // `buffer` until a line feed (consumed, not stored), the end, or `room`
    // characters stored; `ended` tells whether the line is over. Returns how
    // many were stored. Lines of a CD's lists are read through this: a call
    // for each character cost more than the rest of an import.
    std::size_t getlinepart(char* buffer, std::size_t room, bool& ended);
    // The next line where it lies in the stream's buffer, its line end
    // (a line feed, or a carriage return and a line feed) overwritten by
    // a terminator, and its length; it stays there until the stream reads
    // again. Such a line holds no control character (none below 32, no
    // 127). Null, and nothing consumed, for any other line (a tab, a NUL or
    // a carriage return of its own in it, or it runs past the bytes read or
    // meets the text's end): getlinepart reads those. The import's lines
    // mostly come this way, without a copy each.
    char* bufferedline(std::size_t& length);

private:
    struct source;
    std::unique_ptr<source> input;
    std::string openfault;  // why the last open failed
    bool lastmissing = false;
    bool ateof = true;
    bool failed = true;
};
