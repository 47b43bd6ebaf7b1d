// A raw dump with its cue sheet: the sheet names the track file and the
// first track's sector layout and start.
#include <cstdio>
#include <fstream>

#include "platform/disc/discreaders.h"
#include "platform/text/dosname.h"

namespace {

// Upper bound on a sheet's size; a longer file is refused as no cue sheet rather than parsed in
// part.
constexpr std::size_t maxcuesize = 64 * 1024;

struct cuesheet {
    std::string binname;
    sectorlayout layout;
};

// Takes the name from what follows FILE: quoted, it may hold blanks, so ` "MY GAME.BIN" BINARY`
// gives MY GAME.BIN; unquoted, it ends at the first blank. A missing closing quote gives "", which
// read_cue treats as no FILE at all.
std::string cue_file_name(std::string rest) {
    std::size_t first = rest.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    rest = rest.substr(first);
    if (rest[0] == '"') {
        std::size_t close = rest.find('"', 1);
        return close == std::string::npos ? "" : rest.substr(1, close - 1);
    }
    return rest.substr(0, rest.find_first_of(" \t"));
}

// Frames of "mm:ss:ff", 75 to the second; -1 when malformed.
long cue_frames(const std::string& text) {
    unsigned minutes = 0, seconds = 0, frames = 0;
    char tail = 0;
    // The extra %c matches only when text follows the frames, making the count 4, so "00:02:00x"
    // is refused.
    if (std::sscanf(text.c_str(), "%u:%u:%u%c", &minutes, &seconds, &frames, &tail) != 3) return -1;
    if (minutes > 99 || seconds > 59 || frames > 74) return -1;
    return (static_cast<long>(minutes) * 60 + seconds) * 75 + frames;
}

// The second value is where the user data begins in a sector: after 12 sync and 4 header bytes in
// mode 1, and 8 subheader bytes more in mode 2. The type must already be in upper case.
bool track_layout(const std::string& type, sectorlayout& layout) {
    if (type == "MODE1/2352")
        layout = {rawsectorsize, 16, 0};
    else if (type == "MODE2/2352")
        layout = {rawsectorsize, 24, 0};
    else if (type == "MODE1/2048")
        layout = {cdblocksize, 0, 0};
    else
        return false;
    return true;
}

bool read_sheet(const std::string& cuepath, std::string& text) {
    std::ifstream in(cuepath, std::ios::binary);
    // One byte more than the limit is asked for, so that an oversized file shows by its length
    // instead of being cut unnoticed. A file that cannot be opened leaves the text empty and fails
    // too.
    text.assign(maxcuesize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return !text.empty() && text.size() <= maxcuesize;
}

// Reads the first track of a cue sheet: the file it lies in, its sector
// layout and where its index 1 begins.
bool read_cue(const std::string& cuepath, cuesheet& cue, std::string& problem) {
    std::string text;
    if (!read_sheet(cuepath, text)) {
        problem = "not a cue sheet";
        return false;
    }
    std::string file, type;
    long frames = -1;
    int tracks = 0;
    std::size_t from = 0;
    // The second TRACK ends the loop, so that no later track's INDEX 01 can replace the first
    // one's.
    while (from < text.size() && tracks < 2) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        char word[16] = {};
        int used = 0;
        // %n stores where the keyword ended and does not add to the count; a blank line matches
        // nothing and is skipped.
        if (std::sscanf(line.c_str(), " %15s%n", word, &used) != 1) continue;
        std::string keyword = dos_upper(word), rest = line.substr(static_cast<std::size_t>(used));
        if (keyword == "FILE" && tracks == 0 && file.empty()) {
            file = cue_file_name(rest);
        } else if (keyword == "TRACK") {
            if (++tracks == 1) {
                char mode[32] = {};
                // %*s passes over the track number uncounted. Without a mode, type stays empty and
                // track_layout refuses it.
                if (std::sscanf(rest.c_str(), " %*s %31s", mode) == 1) type = dos_upper(mode);
            }
        } else if (keyword == "INDEX" && tracks == 1) {
            unsigned number = 0;
            char position[32] = {};
            if (std::sscanf(rest.c_str(), " %u %31s", &number, position) == 2 && number == 1)
                frames = cue_frames(position);
        }
    }
    if (file.empty() || tracks == 0) {
        problem = "not a cue sheet of a CD (no FILE or TRACK)";
        return false;
    }
    if (!track_layout(type, cue.layout)) {
        problem = "track 1 is not a data track of 2352 or 2048-byte sectors (" + type + ")";
        return false;
    }
    if (frames < 0) {
        problem = "track 1 has no valid INDEX 01";
        return false;
    }
    // Frames become a byte offset in the track file: INDEX 01 at 00:02:00 is frame 150, or byte
    // 352800 with 2352-byte sectors.
    cue.layout.start = static_cast<uint64_t>(frames) * cue.layout.sectorsize;
    // Dumps made on DOS or Windows name the file with their own path and
    // case; only the name counts, and it is looked for next to the sheet.
    cue.binname = file.substr(file.find_last_of("/\\") + 1);
    return true;
}

}  // namespace

std::unique_ptr<sector_source> open_cue_image(const std::string& path, std::string& problem) {
    cuesheet cue;
    if (!read_cue(path, cue, problem)) return nullptr;
    std::string datafile = sibling_file(path, cue.binname);
    if (datafile.empty()) {
        problem = "the track file " + cue.binname + " is missing";
        return nullptr;
    }
    return open_layout(datafile, cue.layout, problem);
}
