#include "support/discbuild.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t blocksize = 2048;
constexpr std::size_t rawsize = 2352;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

uint32_t little32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int n = 3; n >= 0; --n) value = value << 8 | static_cast<unsigned char>(bytes[at + n]);
    return value;
}

unsigned char bcd(unsigned value) { return static_cast<unsigned char>((value / 10) << 4 | (value % 10)); }

}  // namespace

bool MakeIso(const std::filesystem::path& tree, const std::filesystem::path& iso, const std::string& label,
             const std::vector<std::string>& hidden, const std::string& zone,
             const std::vector<std::string>& options) {
    std::string command = zone.empty() ? "" : "TZ=" + quoted(zone) + " ";
    command += "genisoimage -quiet -o " + quoted(iso.string()) + " -V " + quoted(label);
    for (const std::string& name : hidden) command += " -hidden " + quoted(name);
    for (const std::string& option : options) command += " " + quoted(option);
    command += " " + quoted(tree.string()) + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::filesystem::path MakeBinCue(const std::filesystem::path& iso, const std::filesystem::path& base, int mode,
                                 const std::string& binname) {
    std::string data = ReadBytes(iso), raw;
    for (std::size_t at = 0; at < data.size(); at += blocksize) {
        std::string sector(rawsize, '\0');
        for (int n = 1; n <= 10; ++n) sector[n] = '\xff';
        unsigned address = static_cast<unsigned>(at / blocksize) + 150;  // the 2-second lead-in
        sector[12] = static_cast<char>(bcd(address / 4500));
        sector[13] = static_cast<char>(bcd(address / 75 % 60));
        sector[14] = static_cast<char>(bcd(address % 75));
        sector[15] = static_cast<char>(mode);
        std::size_t offset = mode == 1 ? 16 : 24;
        if (mode == 2) sector[18] = sector[22] = '\x08';  // form 1 data subheader
        sector.replace(offset, blocksize, data.substr(at, blocksize));
        raw += sector;
    }
    std::filesystem::path bin = base;
    bin += ".bin";
    WriteBytes(bin, raw);
    std::filesystem::path cue = base;
    cue += ".cue";
    std::string named = binname.empty() ? bin.filename().string() : binname;
    WriteBytes(cue, "FILE \"" + named + "\" BINARY\r\n  TRACK 01 MODE" + std::to_string(mode) +
                        "/2352\r\n    INDEX 01 00:00:00\r\n");
    return cue;
}

uint32_t RootExtent(const std::string& image) { return little32(image, 16 * blocksize + 156 + 2); }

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

void SetRecordExtent(std::string& image, std::size_t record, uint32_t extent) {
    for (int n = 0; n < 4; ++n) {
        image[record + 2 + n] = static_cast<char>(extent >> (8 * n));
        image[record + 9 - n] = static_cast<char>(extent >> (8 * n));
    }
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}
