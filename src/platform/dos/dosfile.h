// Binary files on the drives: read from any drive, written on the drives
// that are host folders.
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

class byte_reader;

// A binary file: "rb" read, "wb" create or empty, "ab" append (created when
// missing, every write at the end). Writes are buffered and their results
// checked; flush() reports whether everything written so far reached the
// file.
class DosFile {
public:
    DosFile();
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    bool open(const char* path, const char* mode);
    bool is_open() const { return handle != nullptr || reader != nullptr || descriptor >= 0; }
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
    // Why the file did not open ("Permission denied", "is a FIFO, not a
    // file"), or the system's reason why a write failed since it was opened
    // ("No space left on device"); "" when neither happened.
    std::string failure() const;

private:
    bool open_reading(const char* dospath);
    bool open_writing(const char* dospath, bool append);
    bool write_out(const void* data, std::size_t count);
    bool drain();

    std::FILE* handle = nullptr;          // a host file read
    std::unique_ptr<byte_reader> reader;  // a file read that is no host file
    bool readfailed = false;              // a read of `reader` failed, as a stream's error mark
    // A file written goes by its descriptor and a buffer of its own: a
    // stream opened for appending costs a seek to its end, and the length
    // is known anyway.
    int descriptor = -1;
    std::unique_ptr<char[]> writebuffer;
    std::size_t buffered = 0;
    bool writefailed = false;  // since it was opened or last cut back
    int writeerror = 0;        // the errno of the first failed write since it was opened
    std::string openfault;     // why the last open failed
    std::string path;
    long end = 0;  // where the next write lands, buffered bytes counted
};

// The host path by which DosFile opens the file at the DOS path for
// reading; "" when DOS finds no file there or it is no host file (a disc
// image's). A caller may read it on another thread.
std::string dos_host_file_to_read(const char* path);
