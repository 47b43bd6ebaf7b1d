/*
 * Makes disc images for tests and edits their directory records. genisoimage writes a plain ISO
 * from a folder, and the other builders read that ISO and wrap its 2048-byte blocks in the sectors
 * and index data of BIN/CUE, CloneCD or Nero images. The record functions work on an image held in
 * memory: find the root directory, look up a name in it, then read or change where that entry
 * points. A changed image reaches the disk only when the caller writes it back.
 */
#include "support/discbuild.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t blocksize = 2048;
constexpr std::size_t rawsize = 2352;

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so it closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Starts at the highest byte, at + 3, and shifts down to the lowest: 14 00 00 00 reads as 20. The
// four bytes must lie inside `bytes`.
uint32_t little32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int n = 3; n >= 0; --n) value = value << 8 | static_cast<unsigned char>(bytes[at + n]);
    return value;
}

// Two decimal digits in one byte, so 59 becomes 0x59; the value must be below 100.
unsigned char bcd(unsigned value) { return static_cast<unsigned char>((value / 10) << 4 | (value % 10)); }

}  // namespace

bool MakeIso(const std::filesystem::path& tree, const std::filesystem::path& iso, const std::string& label,
             const std::vector<std::string>& hidden, const std::string& zone, const std::vector<std::string>& options) {
    // The assignment before the command sets the zone for genisoimage alone, not for the test
    // process.
    std::string command = zone.empty() ? "" : "TZ=" + quoted(zone) + " ";
    command += "genisoimage -quiet -o " + quoted(iso.string()) + " -V " + quoted(label);
    for (const std::string& name : hidden) command += " -hidden " + quoted(name);
    // Each option is quoted as one argument, so an option and its separate value need two elements
    // in the vector.
    for (const std::string& option : options) command += " " + quoted(option);
    command += " " + quoted(tree.string()) + " 2>/dev/null";
    // Also false when genisoimage is not installed, because the shell then exits with a nonzero
    // status.
    return std::system(command.c_str()) == 0;
}

std::filesystem::path MakeBinCue(const std::filesystem::path& iso, const std::filesystem::path& base, int mode,
                                 const std::string& binname) {
    std::string data = ReadBytes(iso), raw;
    for (std::size_t at = 0; at < data.size(); at += blocksize) {
        std::string sector(rawsize, '\0');
        for (int n = 1; n <= 10; ++n) sector[n] = '\xff';
        // The address counts 75 sectors to the second and 60 seconds to the minute. Block 0 is
        // 150, written 00:02:00; block 4350 is 4500, written 01:00:00.
        unsigned address = static_cast<unsigned>(at / blocksize) + 150;  // the 2-second lead-in
        sector[12] = static_cast<char>(bcd(address / 4500));
        sector[13] = static_cast<char>(bcd(address / 75 % 60));
        sector[14] = static_cast<char>(bcd(address % 75));
        sector[15] = static_cast<char>(mode);
        // Sync and header take 16 bytes, and mode 2 adds an 8-byte subheader, so its data starts
        // at 24. The bytes after the data, where a real disc keeps its error codes, stay zero.
        std::size_t offset = mode == 1 ? 16 : 24;
        if (mode == 2) sector[18] = sector[22] = '\x08';  // form 1 data subheader
        // A sector keeps its 2352 bytes only if the block is full, so the ISO must be a multiple
        // of 2048 bytes.
        sector.replace(offset, blocksize, data.substr(at, blocksize));
        raw += sector;
    }
    std::filesystem::path bin = base;
    // Appends to the name instead of replacing an extension: disc.v1 becomes disc.v1.bin.
    bin += ".bin";
    WriteBytes(bin, raw);
    std::filesystem::path cue = base;
    cue += ".cue";
    // A given `binname` changes only what the cue sheet says, not the file written, so a test can
    // have the two differ.
    std::string named = binname.empty() ? bin.filename().string() : binname;
    WriteBytes(cue, "FILE \"" + named + "\" BINARY\r\n  TRACK 01 MODE" + std::to_string(mode) +
                        "/2352\r\n    INDEX 01 00:00:00\r\n");
    return cue;
}

std::filesystem::path MakeCloneCd(const std::filesystem::path& iso, const std::filesystem::path& base) {
    // The raw mode 1 sectors are the same as in a BIN, so MakeBinCue writes them; its BIN is then
    // renamed to .img and its cue sheet removed.
    std::filesystem::path cue = MakeBinCue(iso, base, 1), bin = base, img = base, ccd = base;
    bin += ".bin";
    img += ".img";
    ccd += ".ccd";
    std::filesystem::rename(bin, img);
    std::filesystem::remove(cue);
    // The lead-out, point 0xa2, starts right after the last sector, so its PLBA is the sector
    // count: 700 for an ISO of 700 blocks.
    std::size_t sectors = std::filesystem::file_size(img) / rawsize;
    WriteBytes(ccd, "[CloneCD]\r\nVersion=3\r\n[Disc]\r\nTocEntries=4\r\nSessions=1\r\nDataTracksScrambled=0\r\n"
                    "[Session 1]\r\nPreGapMode=1\r\nPreGapSubC=0\r\n"
                    "[Entry 0]\r\nSession=1\r\nPoint=0xa0\r\nControl=0x04\r\nPMin=1\r\n"
                    "[Entry 1]\r\nSession=1\r\nPoint=0xa1\r\nControl=0x04\r\nPMin=1\r\n"
                    "[Entry 2]\r\nSession=1\r\nPoint=0xa2\r\nControl=0x04\r\nPLBA=" +
                        std::to_string(sectors) +
                        "\r\n[Entry 3]\r\nSession=1\r\nPoint=0x01\r\nControl=0x04\r\nPLBA=0\r\n"
                        "[TRACK 1]\r\nMODE=1\r\nINDEX 1=0\r\n");
    WriteBytes(base.string() + ".sub", "");
    return ccd;
}

namespace {

// Highest byte first, as the Nero chunks store their numbers: 20 in 4 bytes is 00 00 00 14.
std::string Big(uint64_t value, int width) {
    std::string bytes;
    for (int n = width - 1; n >= 0; --n) bytes += static_cast<char>(value >> (8 * n) & 0xFF);
    return bytes;
}

// The ISO's blocks as sectors of `size` bytes: 2048 as they are, 2336 after
// a mode 2 form 1 subheader, 2352 as raw mode 1 sectors.
std::string Sectors(const std::string& data, std::size_t size) {
    std::string track;
    for (std::size_t at = 0; at < data.size(); at += blocksize) {
        std::string sector(size, '\0');
        std::size_t offset = size == blocksize ? 0 : size == 2336 ? 8 : 16;
        // The subheader's four bytes are stored twice, so the data flag stands at 2 and 6. These
        // are offsets 18 and 22 of a raw sector, less the 16 bytes of sync and header left out
        // here.
        if (size == 2336) sector[2] = sector[6] = '\x08';
        if (size == rawsize) {
            for (int n = 1; n <= 10; ++n) sector[n] = '\xff';
            sector[15] = 1;
        }
        sector.replace(offset, blocksize, data.substr(at, blocksize));
        track += sector;
    }
    return track;
}

}  // namespace

// The chunks follow the track directly, so the footer's offset to the first chunk is the track's
// size. Each chunk is a name, the length of its body and the body, and END! with length 0 closes
// the list. The ETNF body is five 4-byte fields, 20 bytes; the ETN2 body is 8 + 8 + 4 + 4 + 8 =
// 32.
std::filesystem::path MakeNrg(const std::filesystem::path& iso, const std::filesystem::path& nrg, NeroLayout layout) {
    std::string data = ReadBytes(iso), track, chunks;
    if (layout == NeroLayout::trackmode2) {
        // ETNF: start, length, mode 3 (mode 2 sectors without sync), start
        // sector, unused; then the old footer.
        track = Sectors(data, 2336);
        chunks = "ETNF" + Big(20, 4) + Big(0, 4) + Big(track.size(), 4) + Big(3, 4) + Big(0, 4) + Big(0, 4) + "END!" +
                 Big(0, 4) + "NERO" + Big(track.size(), 4);
    } else if (layout == NeroLayout::trackmode1) {
        // ETN2, the same with 64-bit start and length, mode 0 (2048 bytes).
        track = Sectors(data, blocksize);
        chunks = "ETN2" + Big(32, 4) + Big(0, 8) + Big(track.size(), 8) + Big(0, 4) + Big(0, 4) + Big(0, 8) + "END!" +
                 Big(0, 4) + "NER5" + Big(track.size(), 8);
    } else {
        // DAOX: a 22-byte head, then the track: ISRC, sector size, mode,
        // three unused bytes, the offsets of index 0, index 1 and its end;
        // the track's raw sectors follow a pregap (a real disc's is 150
        // sectors; a short one tells as well that index 1 is where data begins).
        std::string pregap(4 * rawsize, '\0');
        track = pregap + Sectors(data, rawsize);
        std::string entry = std::string(12, '\0') + Big(rawsize, 2) + Big(0, 1) + std::string(3, '\0') + Big(0, 8) +
                            Big(pregap.size(), 8) + Big(track.size(), 8);
        // The head repeats the body's length, 22 + 42 = 64 for the one track. Index 1 is at 9408,
        // after the four pregap sectors of 2352 bytes.
        std::string dao = Big(22 + entry.size(), 4) + std::string(14, '\0') + Big(0, 2) + Big(1, 1) + Big(1, 1) + entry;
        chunks = "DAOX" + Big(dao.size(), 4) + dao + "END!" + Big(0, 4) + "NER5" + Big(track.size(), 8);
    }
    WriteBytes(nrg, track + chunks);
    return nrg;
}

// The primary volume descriptor is block 16, with the root's directory record at its byte 156; the
// extent starts 2 bytes into a record.
uint32_t RootExtent(const std::string& image) { return little32(image, 16 * blocksize + 156 + 2); }

// Returns the record's offset in the image, or 0 when the name is not there. Only the directory's
// first block is searched: the first byte of a record is its length and leads to the next one, and
// a zero there ends the search. `name` must match the stored identifier to the byte, with its
// version suffix if it has one.
std::size_t FindRecord(const std::string& image, uint32_t extent, const std::string& name) {
    std::size_t start = std::size_t{extent} * blocksize;
    for (std::size_t at = start; at < start + blocksize && image[at] != 0;
         at += static_cast<unsigned char>(image[at])) {
        std::size_t length = static_cast<unsigned char>(image[at + 32]);
        if (image.compare(at + 33, length, name) == 0 && length == name.size()) return at;
    }
    return 0;
}

uint32_t RecordExtent(const std::string& image, std::size_t record) { return little32(image, record + 2); }

// ISO 9660 stores the extent in both byte orders, low byte first at 2 to 5 and high byte first at
// 6 to 9, and both are changed so that they agree. Extent 20 gives 14 00 00 00 00 00 00 14.
void SetRecordExtent(std::string& image, std::size_t record, uint32_t extent) {
    for (int n = 0; n < 4; ++n) {
        image[record + 2 + n] = static_cast<char>(extent >> (8 * n));
        image[record + 9 - n] = static_cast<char>(extent >> (8 * n));
    }
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held; the stream's destructor flushes and closes it on return.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}
