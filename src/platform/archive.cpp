#include "platform/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <strings.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/dos/dosfile.h"

namespace {

constexpr std::size_t blocksize = 16384;

// Where libarchive's bytes come from: a file on a drive (through the DOS
// layer, so that disc images are read as folders are), a host file opened
// already, or bytes in memory.
// Every byte handed over counts against the read limit; skipped bytes are
// sought past, not read.
struct source {
    DosFile* file = nullptr;
    int descriptor = -1;
    const char* memory = nullptr;
    // A file's is known once a read came short, or asked for when a reader
    // seeks from the end.
    int64_t size = -1;
    int64_t position = 0;
    std::size_t given = 0;
    bool overlimit = false;
    std::size_t peeked = 0;  // bytes of the first block read ahead, not handed over yet
    std::array<char, blocksize> block;
};

bool FromFile(const source& from) { return from.file != nullptr || from.descriptor >= 0; }

// As much as there is of `count` bytes: short only at the end (or where a
// read fails, as a stream's read comes short then).
std::size_t ReadFile(source& from, char* buffer, std::size_t count) {
    if (from.file != nullptr) return from.file->read(buffer, count);
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::read(from.descriptor, buffer + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

la_ssize_t ReadBlock(archive* reader, void* data, const void** out) {
    source& from = *static_cast<source*>(data);
    if (from.given >= archivereadlimit) {
        from.overlimit = true;
        archive_set_error(reader, EFBIG, "read limit reached");
        return -1;
    }
    std::size_t wanted = std::min(blocksize, archivereadlimit - from.given);
    if (from.size >= 0)
        wanted = static_cast<std::size_t>(std::min<int64_t>(static_cast<int64_t>(wanted), from.size - from.position));
    std::size_t got = wanted;
    if (from.peeked > 0) {
        got = std::exchange(from.peeked, 0);
        *out = from.block.data();
    } else if (wanted == 0) {
        return 0;
    } else if (from.memory != nullptr) {
        *out = from.memory + from.position;
    } else {
        got = ReadFile(from, from.block.data(), wanted);
        *out = from.block.data();
        // A short read is the end: the size is known without asking.
        if (got < wanted) from.size = from.position + static_cast<int64_t>(got);
    }
    from.position += static_cast<int64_t>(got);
    from.given += got;
    return static_cast<la_ssize_t>(got);
}

// A descriptor's size is given with it; a file's is asked for.
int64_t SizeOf(source& from) {
    if (from.size < 0) from.size = from.file->length();
    return from.size;
}

bool SeekFile(source& from, int64_t target) {
    if (from.file != nullptr) return from.file->seek(static_cast<long>(target));
    return ::lseek(from.descriptor, static_cast<off_t>(target), SEEK_SET) >= 0;
}

// A file of a size not known yet may be sought past its end: the next read
// then finds nothing, and the reader reports the archive cut short.
bool MoveTo(source& from, int64_t target) {
    target = std::max<int64_t>(target, 0);
    if (from.size >= 0) target = std::min(target, from.size);
    from.peeked = 0;
    if (FromFile(from) && !SeekFile(from, target)) return false;
    from.position = target;
    return true;
}

la_int64_t SkipBytes(archive*, void* data, la_int64_t request) {
    source& from = *static_cast<source*>(data);
    int64_t before = from.position;
    if (!MoveTo(from, before + request)) return 0;
    return from.position - before;
}

la_int64_t SeekTo(archive*, void* data, la_int64_t offset, int whence) {
    source& from = *static_cast<source*>(data);
    int64_t base = whence == SEEK_CUR ? from.position : whence == SEEK_END ? SizeOf(from) : 0;
    if (!MoveTo(from, base + offset)) return ARCHIVE_FATAL;
    return from.position;
}

struct reader_free {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using reader_ptr = std::unique_ptr<archive, reader_free>;

// The archive kinds of the BBS scene that libarchive reads, and tar, told
// apart by their first bytes. Only the reader of the kind the bytes name
// is armed: arming all of them costs more than reading a small zip, and a
// CD holds thousands. A file that starts as none of them (a picture, a
// text, a DOS program, self-extracting ones included) is no archive.
enum class kind { none, zip, lha, rar, sevenzip, cab, tar, compressed };

bool StartsWith(const char* data, std::size_t length, std::size_t at, const char* magic, std::size_t size) {
    return length >= at + size && std::memcmp(data + at, magic, size) == 0;
}

kind KindOfStart(const char* data, std::size_t length) {
    if (StartsWith(data, length, 0, "PK\x03\x04", 4) || StartsWith(data, length, 0, "PK00PK\x03\x04", 8))
        return kind::zip;
    if (length >= 7 && data[2] == '-' && data[3] == 'l' && (data[4] == 'h' || data[4] == 'z') && data[6] == '-')
        return kind::lha;
    if (StartsWith(data, length, 0, "Rar!\x1A\x07", 6)) return kind::rar;
    if (StartsWith(data, length, 0, "7z\xBC\xAF\x27\x1C", 6)) return kind::sevenzip;
    if (StartsWith(data, length, 0, "MSCF\0\0\0\0", 8)) return kind::cab;
    if (StartsWith(data, length, 257, "ustar", 5)) return kind::tar;
    if (StartsWith(data, length, 0, "\x1F\x8B", 2) || StartsWith(data, length, 0, "BZh", 3) ||
        StartsWith(data, length, 0,
                   "\xFD"
                   "7zXZ\0",
                   6) ||
        StartsWith(data, length, 0, "\x5D\0\0", 3) || StartsWith(data, length, 0, "\x28\xB5\x2F\xFD", 4))
        return kind::compressed;
    return kind::none;
}

// Compressed streams only through the libraries built in: no helper
// program is started for a file from a CD.
reader_ptr NewReader(kind of) {
    reader_ptr reader(archive_read_new());
    archive* a = reader.get();
    switch (of) {
    case kind::zip:
        archive_read_support_format_zip_streamable(a);
        break;
    case kind::lha:
        archive_read_support_format_lha(a);
        break;
    case kind::rar:
        archive_read_support_format_rar(a);
        archive_read_support_format_rar5(a);
        break;
    case kind::sevenzip:
        archive_read_support_format_7zip(a);
        break;
    case kind::cab:
        archive_read_support_format_cab(a);
        break;
    case kind::compressed:
        archive_read_support_filter_gzip(a);
        archive_read_support_filter_bzip2(a);
        archive_read_support_filter_xz(a);
        archive_read_support_filter_lzma(a);
        archive_read_support_filter_zstd(a);
        archive_read_support_format_tar(a);
        break;
    case kind::tar:
        archive_read_support_format_tar(a);
        break;
    case kind::none:
        break;
    }
    return reader;
}

enum class member { other, diz, sdi };

bool SameName(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

member KindOf(archive_entry* entry) {
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr || archive_entry_filetype(entry) != AE_IFREG) return member::other;
    if (std::strncmp(name, "./", 2) == 0) name += 2;
    if (SameName(name, "FILE_ID.DIZ")) return member::diz;
    if (SameName(name, "DESC.SDI")) return member::sdi;
    return member::other;
}

// Whether passing over the member costs inflating it: in a compressed
// stream or a solid archive the bytes before the next member must all be
// unpacked, and so must a member whose size its header does not tell.
bool SkipInflates(archive* reader, archive_entry* entry) {
    if (archive_filter_count(reader) > 1 || !archive_entry_size_is_set(entry)) return true;
    int format = archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK;
    return format == ARCHIVE_FORMAT_7ZIP || format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5 ||
           format == ARCHIVE_FORMAT_CAB;
}

class search {
public:
    search(archive* a, source& s, std::size_t textlimit) : reader(a), from(s), limit(textlimit) {}
    archive_description run();
    archive_description failure();

private:
    bool readmember(std::string& text);
    bool passover();
    bool outofreach(archive_entry* entry) const;

    archive* reader;
    source& from;
    std::size_t limit;
    std::size_t inflated = 0;  // member bytes unpacked, ours and passed over
    std::array<char, blocksize> scratch;
    archive_description result;
    std::string unpackable;  // what libarchive said of a member out of reach
};

archive_description search::run() {
    archive_entry* entry = nullptr;
    for (;;) {
        int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) return failure();
        member kind = KindOf(entry);
        // FILE_ID.DIZ wins over a DESC.SDI before it; the search goes on
        // after a DESC.SDI in case a FILE_ID.DIZ follows.
        if (kind == member::diz || (kind == member::sdi && result.outcome == archive_description::none)) {
            std::string text;
            if (!readmember(text)) {
                if (!outofreach(entry)) return failure();
                // The rest must list: an archive broken further on is broken.
                const char* said = archive_error_string(reader);
                if (unpackable.empty()) unpackable = said != nullptr && *said != 0 ? said : "member cannot be unpacked";
                continue;
            }
            result.outcome = archive_description::found;
            result.text = std::move(text);
            if (kind == member::diz) return result;
        } else if (SkipInflates(reader, entry) && !passover()) {
            return failure();
        }
    }
    if (result.outcome == archive_description::none && !unpackable.empty()) {
        result.outcome = archive_description::unsupported;
        result.error = unpackable;
    }
    return result;
}

// An encrypted member, or one of a method the library does not unpack
// (in its own words): the archive is not broken for that.
bool search::outofreach(archive_entry* entry) const {
    if (archive_entry_is_encrypted(entry)) return true;
    const char* said = archive_error_string(reader);
    return said != nullptr && strcasestr(said, "unsupported") != nullptr;
}

bool search::readmember(std::string& text) {
    while (text.size() < limit && inflated < archivereadlimit) {
        std::size_t wanted = std::min({scratch.size(), limit - text.size(), archivereadlimit - inflated});
        la_ssize_t got = archive_read_data(reader, scratch.data(), wanted);
        if (got < 0) return false;
        if (got == 0) break;
        text.append(scratch.data(), static_cast<std::size_t>(got));
        inflated += static_cast<std::size_t>(got);
    }
    return true;
}

// Unpacks a member that is not wanted, counting it against the limit.
bool search::passover() {
    for (;;) {
        if (inflated >= archivereadlimit) {
            from.overlimit = true;
            return false;
        }
        std::size_t wanted = std::min(scratch.size(), archivereadlimit - inflated);
        la_ssize_t got = archive_read_data(reader, scratch.data(), wanted);
        if (got < 0) return false;
        if (got == 0) return true;
        inflated += static_cast<std::size_t>(got);
    }
}

// An archive cut at the read limit is not broken: what was found stands.
archive_description search::failure() {
    if (from.overlimit) return result;
    const char* said = archive_error_string(reader);
    archive_description failed;
    failed.outcome = archive_description::failed;
    failed.error = said != nullptr && *said != 0 ? said : "unreadable archive";
    return failed;
}

archive_description Read(source& from, std::size_t limit) {
    const char* start = from.memory;
    std::size_t length = 0;
    if (FromFile(from)) {
        // The first block is read once: to tell the kind, then by the reader.
        from.peeked = length = ReadFile(from, from.block.data(), blocksize);
        start = from.block.data();
        if (length < blocksize) from.size = static_cast<int64_t>(length);
    } else {
        length = static_cast<std::size_t>(std::min<int64_t>(from.size, blocksize));
    }
    kind of = KindOfStart(start, length);
    if (of == kind::none) return {};
    reader_ptr reader = NewReader(of);
    archive* a = reader.get();
    archive_read_set_read_callback(a, ReadBlock);
    archive_read_set_skip_callback(a, SkipBytes);
    archive_read_set_seek_callback(a, SeekTo);
    archive_read_set_callback_data(a, &from);
    search looking(a, from, limit);
    if (archive_read_open1(a) != ARCHIVE_OK) {
        // No format took the file: it is no archive, only a file. The
        // library says so in these words and in no others.
        const char* said = archive_error_string(a);
        if (said != nullptr && std::strcmp(said, "Unrecognized archive format") == 0) return {};
        return looking.failure();
    }
    return looking.run();
}

}  // namespace

archive_description read_archive_description(const char* path, std::size_t limit) {
    DosFile file;
    if (!file.open(path, "rb")) {
        archive_description failed;
        failed.outcome = archive_description::failed;
        failed.error = "cannot be opened: " + file.failure();
        return failed;
    }
    // Not value-initialised: the block is filled before it is read.
    std::unique_ptr<source> from(new source);
    from->file = &file;
    return Read(*from, limit);
}

archive_description read_archive_description(int descriptor, int64_t size, std::size_t limit) {
    std::unique_ptr<source> from(new source);
    from->descriptor = descriptor;
    from->size = size;
    return Read(*from, limit);
}

archive_description read_archive_description(const void* data, std::size_t size, std::size_t limit) {
    std::unique_ptr<source> from(new source);
    from->memory = static_cast<const char*>(data);
    from->size = static_cast<int64_t>(size);
    return Read(*from, limit);
}
