#include "import/miscfunc.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/pasfunc.h"
#include "import/importmode.h"
#include "platform/clock.h"
#include "platform/text/dosname.h"

namespace {

constexpr char endmark = 26;
constexpr std::size_t linebuffer = 80;
constexpr std::size_t dynstep = 100;

// Reads and drops the rest of a line that is longer than the caller keeps.
void skip_rest_of_line(DosTextInput& stream, bool& ended) {
    char rest[256];
    while (!ended) stream.getlinepart(rest, sizeof rest, ended);
}

// After a read of `length` characters: the stream at its end with nothing
// read means the text was over before the line began.
bool LineRead(const DosTextInput& stream, std::size_t length) { return length > 0 || !stream.eof(); }

}  // namespace

bool getline(DosTextInput& stream, char* buffer) {
    bool ended = false;
    std::size_t length = stream.getlinepart(buffer, linebuffer - 1, ended);
    skip_rest_of_line(stream, ended);
    buffer[length] = '\0';
    blankcontrols(buffer);
    return LineRead(stream, length);
}

char* dyn_alloc(std::size_t size) {
    char* block = new char[size]();
    block[size - 1] = endmark;
    return block;
}

std::size_t dyn_sizeof(char** buffer) { return *buffer != nullptr ? dyn_sizeof(buffer, std::strlen(*buffer)) : 0; }

std::size_t dyn_sizeof(char** buffer, std::size_t length) {
    if (*buffer == nullptr) return 0;
    // No line that is read holds the mark, but text from elsewhere may: the
    // search starts at the terminator. Beyond it lie zeros, or what a
    // longer text left in a reused block.
    const auto* end = static_cast<const char*>(rawmemchr(*buffer + length, endmark));
    return static_cast<std::size_t>(end - *buffer) + 1;
}

namespace {

// A block one step larger holding the first `length` characters and a
// terminator; returns the new capacity.
std::size_t grow(char** buffer, std::size_t size, std::size_t length) {
    char* grown = dyn_alloc(size + dynstep);
    std::memcpy(grown, *buffer, length + 1);
    delete[] * buffer;
    *buffer = grown;
    return size + dynstep;
}

// What checklength does, returning the capacity, so that a caller that
// needs it does not look for the block's mark again.
std::size_t make_room(char** buffer) {
    if (*buffer == nullptr) {
        *buffer = dyn_alloc(dynstep);
        return dynstep;
    }
    std::size_t length = std::strlen(*buffer);
    std::size_t size = dyn_sizeof(buffer, length);
    return length + 5 >= size ? grow(buffer, size, length) : size;
}

// make_room for a line read into the block from its start: what the block
// held is written over, so only its mark is looked for.
std::size_t line_room(char** buffer) {
    if (*buffer == nullptr) return make_room(buffer);
    **buffer = '\0';
    std::size_t size = dyn_sizeof(buffer, 0);
    return size <= 5 ? grow(buffer, size, 0) : size;
}

}  // namespace

void checklength(char** buffer) { make_room(buffer); }

// The block grows exactly as checklength grows it (by a step once the text
// comes within five bytes of the mark), but by the count of characters
// stored: a NUL byte in the line would hide the rest of the line from
// strlen, and the line would run past the block. The characters come in
// runs up to the next growth, not one call each.
bool dyngetline(DosTextInput& stream, char** buffer) {
    std::size_t length = 0;
    std::size_t size = line_room(buffer);
    bool ended = false;
    while (!ended && length < maxlinelength) {
        std::size_t room = std::min(size - 5 - length, maxlinelength - length);
        length += stream.getlinepart(*buffer + length, room, ended);
        (*buffer)[length] = '\0';
        if (length + 5 >= size) size = grow(buffer, size, length);
    }
    skip_rest_of_line(stream, ended);
    (*buffer)[length] = '\0';
    return LineRead(stream, length);
}

char* dynline(DosTextInput& stream, char** buffer, std::size_t* length, bool* plain) {
    if (char* line = stream.bufferedline(*length)) {
        if (*length > maxlinelength) line[*length = maxlinelength] = '\0';
        *plain = true;
        return line;
    }
    *plain = false;
    if (!dyngetline(stream, buffer)) return nullptr;
    *length = std::strlen(*buffer);
    return *buffer;
}

void blankcontrols(char* string) {
    for (; *string != '\0'; ++string)
        if (iscontrol(*string)) *string = ' ';
}

void trimstr(char* string) {
    std::size_t length = std::strlen(string);
    std::size_t start = 0;
    while (start < length && string[start] == ' ') ++start;
    while (length > start && string[length - 1] == ' ') --length;
    std::memmove(string, string + start, length - start);
    string[length - start] = '\0';
}

void truncate(char* string, int16_t length) {
    std::size_t keep = length < 0 ? 0 : static_cast<std::size_t>(length);
    if (std::strlen(string) > keep) string[keep] = '\0';
}

void removedot(char* string) {
    char name[9], ext[5];
    dos_fnsplit(string, nullptr, nullptr, name, ext);
    std::string joined = std::string(name) + (ext[0] == '.' ? ext + 1 : ext);
    std::memcpy(string, joined.c_str(), joined.size() + 1);
}

std::string GetVolumeLabel(char drive) {
    std::string pattern = std::string(1, drive) + ":\\*.*";
    dos_ffblk block;
    if (dos_findfirst(pattern.c_str(), &block, FA_LABEL) != 0) return "";
    removedot(block.name);
    // An image's volume identifier is the CD's own text, and goes into
    // every area record.
    blankcontrols(block.name);
    return std::string(block.name).substr(0, 11);
}

int64_t FileCount(const char* directory) {
    std::string pattern = std::string(directory) + "*.*";
    int64_t count = 0;
    dos_ffblk block;
    for (int found = dos_findfirst(pattern.c_str(), &block, 0); found == 0; found = dos_findnext(&block)) ++count;
    return count;
}

bool MakeFileName(const char* path, char* result, farearec* area, genconfigstruct* config) {
    char prefix[256];
    pstringtoc(prefix, area->filename);
    std::size_t room = 8 - std::min<std::size_t>(std::strlen(prefix), 8);
    prefix[8 - room] = '\0';

    std::string copy = path;
    if (!copy.empty() && copy.back() == '\\') copy.pop_back();
    std::size_t cut = copy.rfind('\\');
    // A drive-relative path (E:GAMES) has no backslash: its name follows
    // the colon. A drive's root has no name at all and stands as ROOT.
    if (cut == std::string::npos) cut = copy.find(':');
    std::string last = cut == std::string::npos ? copy : copy.substr(cut + 1);
    if (last.empty()) last = "ROOT";

    // Characters that no DOS name may hold (a dot, a space, a backslash)
    // would make the .FA name unusable, or put the files outside the FA
    // folder; they stand as "_", in the prefix from PELMO.CFG as well.
    std::string base = std::string(prefix) + last.substr(0, room);
    for (char& c : base)
        if (!dos_valid_name_character(c)) c = '_';
    char name[9];
    std::memcpy(name, base.c_str(), base.size() + 1);
    bool free = checkfilename(name, config);
    std::memcpy(result, name, std::strlen(name) + 1);
    return free;
}

namespace {

// The next name of a clashing one, DOS style: ~1 ... ~9, then ~A ... ~Z in
// the last place. False when the last name has been tried.
bool next_candidate(char* name, bool& firstchange) {
    std::size_t length = std::strlen(name);
    if (length == 8) {
        name[6] = '~';
        if (firstchange) {
            name[7] = '1';
            firstchange = false;
        } else if (name[7] == '9') {
            name[7] = 'A';
        } else if ((name[7] >= '1' && name[7] < '9') || (name[7] >= 'A' && name[7] < 'Z')) {
            ++name[7];
        } else {
            return false;
        }
    } else if (length == 7) {
        name[6] = '~';
        name[7] = '1';
        name[8] = '\0';
    } else {
        std::strcat(name, "~1");
    }
    return true;
}

}  // namespace

bool checkfilename(char* name, genconfigstruct* config) {
    // The name is tested where the area's .FA file will be made: falocation
    // and the name joined as they are.
    std::string folder = config->falocation;
    if (std::strlen(name) > 8) name[8] = '\0';
    bool firstchange = true;
    auto taken = [&] {
        std::string fapath = folder + name + ".FA";
        return fileexist(fapath.c_str()) != 0 || AreaFileNameTaken(fapath);
    };
    while (taken())
        if (!next_candidate(name, firstchange)) return false;
    return true;
}

int16_t fileexist(const char* path) { return dos_file_readable(path) ? 1 : 0; }

const char* currentdate() {
    static char text[32];
    std::time_t now = clock_now();
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", std::localtime(&now));
    return text;
}
