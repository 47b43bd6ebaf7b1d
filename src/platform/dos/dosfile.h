// Files on the drives: their size and time, DOS text input and binary
// files.
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// Lets go the folder that the file services keep at hand between two
// questions about files in it.
void dos_forget_file_folder();

// Size and modification time (seconds since 1970) of an existing file.
bool dos_file_info(const char* path, uint32_t* size, int32_t* mtime);

// dos_file_info for one folder's files asked for one after another by name,
// as an import asks for every file a list names: the folder is found once,
// not again from its path for every file. A name that is not a plain file
// of the folder's listing is asked through the whole path, as
// dos_file_info would ask it (an alias, a cut name, a link).
class DosFolderFiles {
public:
    // `dosfolder` is a DOS path that ends in a backslash.
    explicit DosFolderFiles(std::string dosfolder);
    ~DosFolderFiles();
    DosFolderFiles(const DosFolderFiles&) = delete;
    DosFolderFiles& operator=(const DosFolderFiles&) = delete;

    bool info(std::string_view name, uint32_t* size, int32_t* mtime);

private:
    struct folder;
    std::unique_ptr<folder> found;
};
// Whether the file can be opened for reading; nothing is created.
bool dos_file_readable(const char* path);
bool dos_remove(const char* path);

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
    // Whether the text is to be read as UTF-8, by its first bytes as
    // read_as_utf8 tells it; asked before anything is read. They are read
    // into the stream's buffer, where the reads that follow find them; a
    // pipe or a device is not read ahead, and the setting alone decides.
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
    bool ateof = true;
    bool failed = true;
};

// A binary file: "rb" read, "wb" create or empty, "ab" append (created when
// missing, every write at the end). Writes are buffered and their results
// checked; flush() reports whether everything written so far reached the
// file.
class DosFile {
public:
    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    bool open(const char* path, const char* mode);
    bool is_open() const { return handle != nullptr || descriptor >= 0; }
    // The full name it was opened with.
    const std::string& name() const { return path; }
    std::size_t read(void* buffer, std::size_t count);
    bool seek(long offset);
    // Appends or writes count bytes; false when they could not all be taken.
    bool write(const void* buffer, std::size_t count);
    bool flush();
    // The file's length, counting what is still buffered.
    long length();
    // Cuts the file back to `size` bytes (after a failed append).
    bool truncate(long size);
    // Closes; false when buffered data could not be written.
    bool close();

private:
    bool open_volume_stream(std::FILE* stream, const char* dospath);
    bool write_out(const void* data, std::size_t count);
    bool drain();

    std::FILE* handle = nullptr;  // a file read
    // A file written goes by its descriptor and a buffer of its own: a
    // stream opened for appending costs a seek to its end, and the length
    // is known anyway.
    int descriptor = -1;
    std::unique_ptr<char[]> writebuffer;
    std::size_t buffered = 0;
    bool writefailed = false;  // since it was opened or last cut back
    std::string path;
    long end = 0;  // where the next write lands, buffered bytes counted
};
