/*
 * Decides what kind of image a file is from a few small pieces of it, then opens it with the
 * matching reader. `take_sample` gathers the start, the bytes at block 16 and the tail into one
 * `sample`, and the tests that follow look at that alone. `sniff_image` runs them in a fixed order
 * and, when none fits, describes the file in `looks`, which `not_an_image` turns into the message
 * for the user. The file is closed again after sniffing; the readers open it anew by its path.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/disc/discreaders.h"
#include "platform/text/dosname.h"

namespace {

constexpr std::size_t headsize = 512;
constexpr std::size_t bootsignatureat = 510;
constexpr uint64_t isodescriptorat = 16 * uint64_t{cdblocksize};
// 32768 + 2048 = 34816 bytes: the 16 blocks before the first volume descriptor, and that
// descriptor.
constexpr uint64_t smallestiso = isodescriptorat + cdblocksize;

// Everything starts as zeros, so a piece that couldn't be read matches no signature.
struct sample {
    std::array<unsigned char, headsize> head{};
    std::size_t headlength = 0;
    std::array<unsigned char, 6> descriptor{};  // type byte and "CD001" at block 16
    std::array<unsigned char, 12> tail{};       // the last 12 bytes
    uint64_t size = 0;
};

// True only when all `count` bytes were read; a short read counts as a failure.
bool read_at(int fd, uint64_t at, unsigned char* out, std::size_t count) {
    return ::pread(fd, out, count, static_cast<off_t>(at)) == static_cast<ssize_t>(count);
}

// False only when the file can't be opened or its status read. Files too short for the descriptor
// or the tail still succeed, which is why the results of `read_at` are ignored here.
bool take_sample(const std::string& path, sample& taken) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0;
    taken.size = static_cast<uint64_t>(info.st_size);
    ssize_t got = ok ? ::pread(fd, taken.head.data(), headsize, 0) : -1;
    taken.headlength = got > 0 ? static_cast<std::size_t>(got) : 0;
    read_at(fd, isodescriptorat, taken.descriptor.data(), taken.descriptor.size());
    if (taken.size >= taken.tail.size())
        read_at(fd, taken.size - taken.tail.size(), taken.tail.data(), taken.tail.size());
    ::close(fd);
    return ok;
}

// The view points into `taken`, which must outlive it. The explicit length keeps zero bytes from
// ending the text early.
std::string_view head_text(const sample& taken) {
    return {reinterpret_cast<const char*>(taken.head.data()), taken.headlength};
}

// Only `text` is folded, so `start` must be given in upper case.
bool starts_with_folded(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (dos_upcase(text[i]) != start[i]) return false;
    return true;
}

// A cue sheet opens with one of its commands, after a byte order mark and
// blanks perhaps.
bool looks_like_cue(std::string_view text) {
    // The mark goes first, since its bytes are not blanks and would stop the loop below.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    // The trailing blank keeps longer words from matching; `REM` goes without one, so a line
    // holding nothing else matches too.
    for (std::string_view command :
         {"FILE ", "REM", "TRACK ", "CATALOG ", "PERFORMER ", "TITLE ", "CDTEXTFILE ", "SONGWRITER "})
        if (starts_with_folded(text, command)) return true;
    return false;
}

// Nero keeps its table of contents at the end: "NER5" and a 64-bit offset,
// or "NERO" and a 32-bit one in the older layout.
bool looks_like_nero(const sample& taken) {
    // Both footers end with the file. The 64-bit one fills all 12 bytes (4 + 8), while the older
    // one takes the last 8 (4 + 4), so its id is found at 4.
    return taken.size >= 12 &&
           (std::memcmp(taken.tail.data(), "NER5", 4) == 0 || std::memcmp(taken.tail.data() + 4, "NERO", 4) == 0);
}

// Judges the first 64 bytes at most. Bytes from 128 up pass, as text in a DOS code page has them,
// and so does 26, the DOS end-of-file mark. An empty head passes as well, so callers must test for
// an empty file themselves.
bool printable_text(const sample& taken) {
    for (std::size_t i = 0; i < std::min<std::size_t>(taken.headlength, 64); ++i) {
        unsigned char c = taken.head[i];
        if (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != 26) return false;
    }
    return true;
}

std::string hex_start(const sample& taken) {
    std::string shown;
    for (std::size_t i = 0; i < std::min<std::size_t>(taken.headlength, 8); ++i) {
        // Two digits, a blank and the terminating zero: exactly 4.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", taken.head[i]);
        shown += byte;
    }
    if (!shown.empty()) shown.pop_back();
    return shown;
}

// What a file that is no image seems to be, by its first bytes.
std::string what_it_looks_like(const sample& taken) {
    struct magic {
        std::string_view bytes;
        const char* what;
    };
    // The ELF signature is split in two because the `E` would otherwise be read as another digit
    // of the hex escape.
    static const magic known[] = {
        {"PK\x03\x04", "a ZIP archive"},
        {"Rar!", "a RAR archive"},
        {"\x1F\x8B", "a gzip file"},
        {"MZ", "a DOS or Windows program"},
        {"\x7F"
         "ELF",
         "a program of this system"},
        {"conectix", "a virtual hard disk"},
        {"MSWIM", "a Windows image"},
        {"\x89PNG", "a PNG picture"},
        {"GIF8", "a GIF picture"},
    };
    std::string_view text = head_text(taken);
    // Signatures come before the size test, so a small ZIP archive is named as such and not called
    // too short.
    for (const magic& m : known)
        if (text.substr(0, m.bytes.size()) == m.bytes) return m.what;
    if (taken.headlength == headsize && taken.head[bootsignatureat] == 0x55 && taken.head[bootsignatureat + 1] == 0xAA)
        return "a floppy or hard-disk image (it starts with a boot sector)";
    // A short text falls through to "text": 100 printable bytes are text, 100 binary ones are too
    // short.
    if (taken.size < smallestiso && (taken.size == 0 || !printable_text(taken)))
        return "too short to be an ISO 9660 image (" + std::to_string(taken.size) + " bytes)";
    if (printable_text(taken)) return "text";
    return "data beginning " + hex_start(taken);
}

}  // namespace

image_kind sniff_image(const std::string& path, std::string& looks) {
    struct stat info = {};
    // A block device is recognised by its type, without reading from it.
    if (::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) return image_kind::device;
    // Caught before opening, since opening a named pipe for reading would wait for a writer. A
    // path that `stat` fails on goes on to `take_sample`, whose failure is reported below.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        looks = "cannot open " + path + ": it is no file";
        return image_kind::unknown;
    }
    sample taken;
    if (!take_sample(path, taken)) {
        looks = "cannot open " + path + ": " + std::strerror(errno);
        return image_kind::unknown;
    }
    std::string_view text = head_text(taken);
    sectorlayout raw;
    // The tail is tested first: a Nero image begins with track data, which could pass for a raw
    // dump or an ISO image.
    if (looks_like_nero(taken)) return image_kind::nero;
    if (starts_with_folded(text, "[CLONECD]")) return image_kind::clonecd;
    if (looks_like_cue(text)) return image_kind::cuesheet;
    // `raw` is scratch here; `open_raw_image` works the layout out again. The header test reads 16
    // bytes, hence the length check.
    if (taken.headlength >= 16 && raw_sector_layout(taken.head.data(), raw)) return image_kind::raw;
    // Skips the descriptor's type byte, so any type of volume descriptor is accepted.
    if (std::memcmp(taken.descriptor.data() + 1, "CD001", 5) == 0) return image_kind::iso;
    looks = what_it_looks_like(taken);
    return image_kind::unknown;
}

std::unique_ptr<sector_source> open_disc_sectors(const std::string& path, std::string& problem) {
    std::string looks;
    switch (sniff_image(path, looks)) {
    case image_kind::iso:
        return open_iso_image(path, problem);
    case image_kind::raw:
        return open_raw_image(path, problem);
    case image_kind::cuesheet:
        return open_cue_image(path, problem);
    case image_kind::clonecd:
        return open_clonecd_image(path, problem);
    case image_kind::nero:
        return open_nero_image(path, problem);
    case image_kind::device:
        return open_cd_device(path, problem);
    case image_kind::unknown:
        break;
    }
    problem = not_an_image(looks);
    return nullptr;
}

std::string not_an_image(const std::string& looks) {
    // These two openings must match the wording in `sniff_image` and `what_it_looks_like`: such
    // texts are whole messages already, while others, like "a ZIP archive", complete the sentence
    // below.
    if (looks.rfind("cannot open", 0) == 0 || looks.rfind("too short", 0) == 0) return looks;
    return "not a CD image (no ISO 9660 image, raw CD dump, cue sheet, CloneCD or Nero image): it looks like " + looks;
}

// Files of unknown kind also get their own path back; the result is "" for a CloneCD sheet without
// its data file.
std::string disc_data_file(const std::string& path) {
    std::string looks;
    return sniff_image(path, looks) == image_kind::clonecd ? clonecd_data_file(path) : path;
}
