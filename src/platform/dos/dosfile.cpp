#include "platform/dos/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/dos/doslocate.h"
#include "platform/dos/dospath.h"
#include "platform/volume/foldercache.h"
#include "platform/terminalwait.h"
#include "platform/text/utf8to437.h"

using namespace doslayer;

namespace {

// The folder of the last file whose size and date were asked for: an import
// asks for a CD's files folder by folder, and finding the folder again for
// every file was most of the cost of the question.
struct folderhint {
    std::string dosfolder;  // as asked, up to its last backslash
    found_entry folder;
    std::shared_ptr<const folder_listing> listing;
};

folderhint& last_folder() {
    static folderhint hint;
    return hint;
}

}  // namespace

void dos_forget_file_folder() { last_folder() = {}; }

namespace {

// The hint for a DOS folder (a path up to its last backslash): the folder
// found by its path, with its listing; empty when there is no such folder
// to list.
folderhint hint_for(std::string_view dosfolder) {
    found_entry folder;
    if (!find_path(std::string(dosfolder).c_str(), &folder) || !folder.folder) return {};
    std::shared_ptr<const folder_listing> listing = folder.where->list(folder.inner);
    if (listing == nullptr) return {};
    return {std::string(dosfolder), folder, listing};
}

// A plain file of the hinted folder, by its listing; null when the listing
// holds no such name or the answer is not plain (a link, a folder).
const folder_entry* plain_entry(const folderhint& hint, std::string_view name) {
    const folder_entry* found = entry_named(*hint.listing, name);
    return found == nullptr || found->link || found->folder ? nullptr : found;
}

// A plain file in the hinted folder, by the cached listing; null when the
// hint does not fit or the answer is not plain, so that the whole path is
// looked up.
const folder_entry* find_in_last_folder(std::string_view path) {
    std::size_t slash = last_separator(path);
    if (slash == std::string_view::npos) return nullptr;
    folderhint& hint = last_folder();
    std::string_view dosfolder = path.substr(0, slash + 1);
    if (dosfolder != hint.dosfolder) hint = hint_for(dosfolder);
    if (hint.listing == nullptr) return nullptr;
    const folder_entry* found = plain_entry(hint, path.substr(slash + 1));
    if (found == nullptr) hint = {};  // perhaps the folder changed: it is found afresh next time
    return found;
}

// What dos_file_info gives of a file the volume describes.
bool answer(const entry_info& info, uint32_t* size, int32_t* mtime) {
    if (size != nullptr) *size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
    if (mtime != nullptr) *mtime = clamp_time(info.mtime);
    return true;
}

}  // namespace

bool dos_file_info(const char* path, uint32_t* size, int32_t* mtime) {
    entry_info info;
    // The import asks this for every file of a CD: the stat of the entry
    // shows that what the cached listings say is still so.
    bool found = false;
    {
        folder_cache::trusting quick(host_folders());
        const folder_entry* entry = find_in_last_folder(path);
        const found_entry& folder = last_folder().folder;
        found = entry != nullptr && folder.where->info_in(folder.inner, entry->name, &info);
    }
    found_entry entry;
    if (!found && (!find_file(path, &entry) || !entry.where->info(entry.inner, &info))) return false;
    return answer(info, size, mtime);
}

struct DosFolderFiles::folder {
    std::string dosfolder;
    folderhint hint;  // empty: every name goes by the path
};

DosFolderFiles::DosFolderFiles(std::string dosfolder) : found(std::make_unique<folder>()) {
    found->dosfolder = std::move(dosfolder);
    const std::string& path = found->dosfolder;
    if (path.empty() || last_separator(path) != path.size() - 1) return;
    // Found as dos_file_info finds the folder of the file it is asked for.
    folder_cache::trusting quick(host_folders());
    found->hint = hint_for(path);
    // The list's files are asked for one by one: the volume may find
    // them ahead.
    if (found->hint.listing != nullptr) found->hint.folder.where->expect_listed(found->hint.folder.inner, *found->hint.listing);
}

DosFolderFiles::~DosFolderFiles() {
    if (found->hint.listing != nullptr) found->hint.folder.where->done_listed();
}

bool DosFolderFiles::info(std::string_view name, uint32_t* size, int32_t* mtime) {
    const folderhint& hint = found->hint;
    entry_info info;
    bool plain = false;
    // A name with a separator in it goes down into another folder.
    bool separated = std::memchr(name.data(), '\\', name.size()) != nullptr ||
                     std::memchr(name.data(), '/', name.size()) != nullptr;
    if (hint.listing != nullptr && !separated) {
        folder_cache::trusting quick(host_folders());
        const folder_entry* entry = plain_entry(hint, name);
        plain = entry != nullptr && hint.folder.where->info_listed(hint.folder.inner, hint.listing->index_of(*entry),
                                                                   entry->name, &info);
    }
    if (!plain) return dos_file_info((found->dosfolder + std::string(name)).c_str(), size, mtime);
    return answer(info, size, mtime);
}

bool dos_file_readable(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    if (!host.empty()) return ::access(host.c_str(), R_OK) == 0;
    return entry.where->open_read(entry.inner) != nullptr;
}

bool dos_remove(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    if (host.empty() || ::unlink(host.c_str()) != 0) return false;
    host_folders().forget(host_folder_of(host));
    return true;
}

// --- Text input -------------------------------------------------------------------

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
        long got = reader->read_now(into, count);
        if (got != byte_reader::wouldblock) return got;
        terminal_wait wait;
        return reader->read(into, count);
    }
};

DosTextInput::DosTextInput() = default;
DosTextInput::DosTextInput(const char* path) { open(path); }
DosTextInput::~DosTextInput() = default;

bool DosTextInput::open(const char* path) {
    close();
    terminal_wait wait;
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::unique_ptr<byte_reader> reader = entry.where->open_read(entry.inner);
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
    ateof = failed = true;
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

// --- Binary files -----------------------------------------------------------------

DosFile::~DosFile() { close(); }

namespace {

constexpr std::size_t writebuffersize = 32768;

}  // namespace

namespace {

// The volume path of a plain file in the hinted folder, by the cached
// listing: the archive search opens every file of a CD folder by folder,
// and finding each file's folders again cost more than reading the file.
// The open itself shows that the file is still there.
bool find_in_hinted_folder(const char* path, found_entry* found) {
    folder_cache::trusting quick(host_folders());
    const folder_entry* entry = find_in_last_folder(path);
    if (entry == nullptr) return false;
    const found_entry& folder = last_folder().folder;
    found->where = folder.where;
    found->inner = path_join(folder.inner, entry->name);
    return true;
}

}  // namespace

bool DosFile::open(const char* dospath, const char* mode) {
    close();
    std::string_view how(mode);
    std::string host;
    if (how == "rb") {
        found_entry entry;
        if (!find_in_hinted_folder(dospath, &entry) && !find_file(dospath, &entry)) return false;
        host = entry.where->host_path(entry.inner);
        if (host.empty()) return open_volume_stream(entry.where->open_stream(entry.inner), dospath);
    } else if (how == "wb" || how == "ab") {
        host = dos_host_path_for_create(dospath);
    } else {
        return false;
    }
    if (host.empty()) return false;
    std::string folder = host_folder_of(host);
    folder_stamp before;
    bool hadstamp = host_folders().stamp_of(folder, &before);
    end = 0;
    if (how == "rb") {
        handle = std::fopen(host.c_str(), mode);
        if (handle != nullptr) path = dospath;
        return handle != nullptr;
    }
    if (how == "ab") {
        // An import appends to files it has just named, which are new: a
        // file made here is empty, and only one there already is asked its
        // length.
        descriptor = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0666);
        if (descriptor < 0 && errno == EEXIST) {
            descriptor = ::open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0666);
            struct stat status;
            if (descriptor >= 0 && ::fstat(descriptor, &status) == 0) end = static_cast<long>(status.st_size);
        }
    } else {
        descriptor = ::open(host.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_TRUNC, 0666);
    }
    if (descriptor < 0) return false;
    path = dospath;
    // An import appends a CD's files to its .FA and .FAD files in small
    // pieces: a larger buffer makes fewer, larger writes.
    writebuffer = std::make_unique_for_overwrite<char[]>(writebuffersize);
    buffered = 0;
    writefailed = false;
    std::string name = host.substr(host.rfind('/') + 1);
    if (hadstamp) host_folders().note_created(folder, name, before);
    else host_folders().forget(folder);
    return true;
}

bool DosFile::open_volume_stream(std::FILE* stream, const char* dospath) {
    handle = stream;
    if (handle == nullptr) return false;
    path = dospath;
    end = 0;
    return true;
}

std::size_t DosFile::read(void* buffer, std::size_t count) {
    if (handle == nullptr) return 0;
    return std::fread(buffer, 1, count, handle);
}

bool DosFile::seek(long offset) { return handle != nullptr && std::fseek(handle, offset, SEEK_SET) == 0; }

// Everything, in as many calls as it takes; a failure is remembered until
// the file is cut back.
bool DosFile::write_out(const void* data, std::size_t count) {
    const char* from = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t done = ::write(descriptor, from, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            writefailed = true;
            return false;
        }
        from += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// Writes the buffer out. What could not be written is dropped, as a
// stream drops it: the caller cuts the file back to what it knows is whole.
bool DosFile::drain() {
    bool written = write_out(writebuffer.get(), buffered);
    buffered = 0;
    return written;
}

bool DosFile::write(const void* buffer, std::size_t count) {
    if (descriptor < 0) return false;
    if (buffered + count > writebuffersize && !drain()) return false;
    if (count >= writebuffersize) {
        if (!write_out(buffer, count)) return false;
    } else {
        std::memcpy(writebuffer.get() + buffered, buffer, count);
        buffered += count;
    }
    end += static_cast<long>(count);
    return true;
}

bool DosFile::flush() {
    if (descriptor >= 0) return drain() && !writefailed;
    return handle != nullptr && std::fflush(handle) == 0 && std::ferror(handle) == 0;
}

long DosFile::length() {
    if (descriptor >= 0) return end;
    if (handle == nullptr) return 0;
    struct stat status;
    if (::fstat(fileno(handle), &status) == 0) return static_cast<long>(status.st_size);
    // A stream of a disc image has no descriptor: its length is its end.
    long here = std::ftell(handle);
    long size = std::fseek(handle, 0, SEEK_END) == 0 ? std::ftell(handle) : 0;
    std::fseek(handle, here, SEEK_SET);
    return size < 0 ? 0 : size;
}

bool DosFile::truncate(long size) {
    if (descriptor < 0 || !drain()) return false;
    if (::ftruncate(descriptor, size) != 0) return false;
    end = size;
    writefailed = false;  // what failed before the cut is gone with it
    return ::lseek(descriptor, size, SEEK_SET) == size;
}

bool DosFile::close() {
    bool fine = true;
    if (descriptor >= 0) {
        fine = drain() && !writefailed;
        fine = ::close(descriptor) == 0 && fine;
        descriptor = -1;
        writebuffer.reset();
    }
    if (handle != nullptr) {
        fine = std::fclose(handle) == 0 && fine;
        handle = nullptr;
    }
    return fine;
}
