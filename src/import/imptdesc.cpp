#include "import/imptdesc.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/pasfunc.h"
#include "import/archdesc.h"
#include "import/chkpic.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "platform/text/utf8to437.h"
#include "platform/terminal/video.h"

namespace {

constexpr std::size_t fbnamelength = fbnamefieldlength;

}  // namespace

// --- Description shaping --------------------------------------------------

namespace {

constexpr std::size_t wrapwidth = 45;

void FreeBuffer(char** buffer) {
    delete[] *buffer;
    *buffer = nullptr;
}

// The name by which DOS opens the area's file `name`, "" when the CD has
// no such file.
std::string AliasOnCD(const farearec& area, const std::string& name) {
    char dlpath[sizeof area.dlpath];
    pstringtoc(dlpath, area.dlpath);
    std::string reached = dos_reached_path((dlpath + name).c_str());
    return reached.substr(reached.rfind('\\') + 1);
}

}  // namespace

void VerifyLength(char* name) {
    std::size_t length = std::strlen(name);
    if (length < fbnamelength) {
        // The extension (from the last dot) moves to the end of the 12
        // places, and spaces fill the gap it leaves.
        const char* dot = std::strrchr(name, '.');
        std::size_t extension = dot != nullptr ? length - static_cast<std::size_t>(dot - name) : 0;
        std::memmove(name + fbnamelength - extension, name + length - extension, extension + 1);
        std::memset(name + length - extension, ' ', fbnamelength - length);
    }
    dos_upcase(name);
}

namespace {

// imptchecklength for a caller that knows both lengths already: the file
// list import collects every line of a CD this way, and finding the two
// lengths again cost as much as the joining. `capacity` is the block's when
// the caller knows it, else 0; returns the capacity after.
std::size_t MakeRoomFor(char** buffer, std::size_t length, std::size_t added, std::size_t capacity = 0) {
    if (*buffer == nullptr) {
        *buffer = dyn_alloc(added + 10);
        return added + 10;
    }
    std::size_t size = capacity != 0 ? capacity : dyn_sizeof(buffer, length);
    if (length + added + 10 < size) return size;
    // Half as large again at least: one block serves a list's descriptions
    // one after another, and a block just large enough would grow again
    // for the next description of the same length.
    std::size_t grown = std::max(length + added + 11, size + size / 2);
    char* block = dyn_alloc(grown);
    std::memcpy(block, *buffer, length + 1);
    FreeBuffer(buffer);
    *buffer = block;
    return grown;
}

}  // namespace

void imptchecklength(char** buffer, const char* text) {
    MakeRoomFor(buffer, *buffer != nullptr ? std::strlen(*buffer) : 0, std::strlen(text));
}

namespace {

// What separates words: a space, and any control character of a CD's
// text (a tab among them), which no .FAD may hold. The terminator is one.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; }

// The words of a text single-spaced, without separators at either end, as
// the wrapping takes them; returns the length written. `out` may be `text`
// itself: it never passes the byte being read.
std::size_t CollapseSpaces(const char* text, char* out) {
    char* start = out;
    for (const char* next = text; *next != 0; ++next) {
        if (!IsSeparator(*next)) {
            *out++ = *next;
        } else if (out != start && next[1] != 0 && !IsSeparator(next[1])) {
            *out++ = ' ';
        }
    }
    *out = 0;
    return static_cast<std::size_t>(out - start);
}

constexpr std::size_t markblock = 16;

// Whether the text is single-spaced words already: no control character,
// no two spaces in a row, no space at either end. Every description of a
// CD is asked, so its bytes are tested sixteen at a step.
bool SingleSpaced(const char* text, std::size_t length) {
    if (length == 0) return true;
    if (text[0] == ' ' || text[length - 1] == ' ') return false;
    // Marks, in each of the 16 places, whether the byte there is a control
    // character or a space followed by a space; block[16] is read as the
    // last byte's successor. A loop of a fixed count into an array of this
    // function's own, which the compiler turns into a few vector operations.
    unsigned char marks[markblock] = {};
    auto MarkSeparatorRuns = [&marks](const char* block) {
        for (std::size_t j = 0; j < markblock; ++j) {
            auto c = static_cast<unsigned char>(block[j]);
            auto next = static_cast<unsigned char>(block[j + 1]);
            marks[j] |= static_cast<unsigned char>((c < 32) | (c == 127) | ((c == ' ') & (next == ' ')));
        }
    };
    std::size_t at = 0;
    // text[length] is the terminator: each block's successor byte is there.
    for (; at + markblock <= length; at += markblock) MarkSeparatorRuns(text + at);
    if (at < length) {
        // The last bytes in a block of their own, filled with a letter.
        char last[markblock + 1];
        std::memset(last, 'x', sizeof last);
        std::memcpy(last, text + at, length - at);
        MarkSeparatorRuns(last);
    }
    unsigned char found = 0;
    for (unsigned char mark : marks) found |= mark;
    return found == 0;
}

// Turns into line breaks the spaces after which the next word would pass
// the 45th column of its line; a word longer than a line stands on a line
// of its own. True when the first word is such a word, which a break then
// precedes as well.
bool BreakLines(char* text, std::size_t length) {
    char* end = text + length;
    bool breakfirst = false;
    for (char* line = text; end - line > static_cast<std::ptrdiff_t>(wrapwidth);) {
        if (line[wrapwidth] == ' ') {
            line[wrapwidth] = '\r';
            line += wrapwidth + 1;
            continue;
        }
        if (void* space = memrchr(line, ' ', wrapwidth)) {
            char* last = static_cast<char*>(space);
            *last = '\r';
            line = last + 1;
            continue;
        }
        breakfirst = breakfirst || line == text;
        void* after = std::memchr(line + wrapwidth, ' ', static_cast<std::size_t>(end - line) - wrapwidth);
        if (after == nullptr) break;
        char* wordend = static_cast<char*>(after);
        *wordend = '\r';
        line = wordend + 1;
    }
    return breakfirst;
}

}  // namespace

void ReformatDesc(char** buffer) { ShapeDesc(buffer); }

std::size_t ShapeDesc(char** buffer) { return *buffer != nullptr ? ShapeDesc(buffer, std::strlen(*buffer)) : 0; }

std::size_t ShapeDesc(char** buffer, std::size_t length) {
    if (*buffer == nullptr) return 0;
    char* text = *buffer;
    // Shaped where it stands: collapsing only ever shortens the text, and
    // the breaks take the places of spaces. Text that is already
    // single-spaced, as the collected parts mostly are, is left as it is
    // and its breaks are found line by line, not word by word. Other text
    // is collapsed first, its tabs and other control characters read as
    // spaces.
    if (!SingleSpaced(text, length)) length = CollapseSpaces(text, text);
    if (!BreakLines(text, length)) return length;
    // A first word longer than a line gets a break in front of it, the one
    // shape that needs a byte more than the text had. The new block is made
    // while the old is held, so that the two never share an address.
    char* output = dyn_alloc(length + 20);
    output[0] = '\r';
    std::memcpy(output + 1, text, length + 1);
    FreeBuffer(buffer);
    *buffer = output;
    return length + 1;
}

namespace {

bool OutputDescOf(fbrec& record, char** buffer, std::size_t length, DosFile& fa, DosFile& fad, int64_t& areafiles,
                  int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes) {
    bool written = WriteDesc(record, *buffer, length, fa, fad);
    if (*buffer != nullptr) **buffer = 0;
    if (!written) return false;
    CountFile(record, areafiles, areabytes, cdfiles, cdbytes);
    return true;
}

}  // namespace

bool OutputDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles, int64_t& areabytes,
                int64_t& cdfiles, int64_t& cdbytes) {
    std::size_t length = ShapeDesc(buffer);
    return OutputDescOf(record, buffer, length, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
}

bool OutputShapedDesc(fbrec& record, char** buffer, DosFile& fa, DosFile& fad, int64_t& areafiles,
                      int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes) {
    std::size_t length = *buffer != nullptr ? std::strlen(*buffer) : 0;
    return OutputDescOf(record, buffer, length, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
}

// --- File list import -----------------------------------------------------

namespace {

// What a caller knows of its description block: the length of its text,
// and its capacity (0 while not known, as after code elsewhere may have
// replaced the block).
struct descblock {
    std::size_t length = 0;
    std::size_t capacity = 0;
};

// GetDesc for a caller that keeps what it knows of the block: the file list
// import does, as it goes, and the line's length it has as well. Finding the
// lengths and the capacity again for every line cost as much as the joining.
void AddDescPart(const char* line, std::size_t length, int16_t column, char** description, descblock& known) {
    std::size_t skipped = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    const char* part = line + std::min(skipped, length);
    const char* partend = line + length;
    while (part < partend && *part == ' ') ++part;
    while (partend > part && partend[-1] == ' ') --partend;
    auto partlength = static_cast<std::size_t>(partend - part);
    // desclength is 16 bits: text beyond maxdesclength is dropped.
    std::size_t separator = known.length > 0 ? 1 : 0;
    if (known.length + separator > maxdesclength) return;
    partlength = std::min(partlength, maxdesclength - known.length - separator);
    known.capacity = MakeRoomFor(description, known.length, partlength, known.capacity);
    char* end = *description + known.length;
    if (separator != 0) *end++ = ' ';
    std::memcpy(end, part, partlength);
    end[partlength] = 0;
    known.length += separator + partlength;
}

}  // namespace

void GetDesc(const char* line, int16_t column, char** description) {
    descblock known{*description != nullptr ? std::strlen(*description) : 0};
    AddDescPart(line, std::strlen(line), column, description, known);
}

namespace {

// One area's description list on its way into the area's .FA and .FAD.
class FileListImport {
public:
    // With `names`, a dry pass: the names are collected, nothing is written;
    // with `onlynames` as well, no listed file is looked at or counted.
    FileListImport(genconfigstruct* configuration, farearec& arearecord, node& format, int64_t& files, int64_t& bytes,
                   Logfile& logfile, std::vector<fbnamefield>* names = nullptr, FolderFiles* folderfiles = nullptr,
                   bool onlynames = false)
        : config(configuration), area(arearecord), definition(format), cdfiles(files), cdbytes(bytes), log(logfile),
          listed(names), folder(folderfiles), namesonly(onlynames) {
        InitFileRec(blank, *config);
    }
    ~FileListImport() { FreeBuffer(&description); }

    // The area's totals are on the screen when its list is done, however
    // it ended.
    int16_t run() {
        int16_t result = readlist();
        video_draw_deferred();
        return result;
    }

private:
    int16_t readlist();
    char* readline(DosTextInput& list, char** buffer, std::size_t& length, bool& plain);
    bool openfiles();
    void startfile(const char* line, std::size_t namelength);
    bool finishfile();
    bool listgavetext() const;
    bool enterdry();
    bool enterunlisted();
    std::string folderpath(const folderfile& file) const;
    bool closefiles();
    void abandon();
    // The area's folder, found once for the files its list names.
    DosFolderFiles& listedfiles() {
        if (!areafolder) areafolder.emplace(pstringtext(area.dlpath));
        return *areafolder;
    }

    genconfigstruct* config;
    farearec& area;
    node& definition;
    int64_t& cdfiles;
    int64_t& cdbytes;
    Logfile& log;
    std::vector<fbnamefield>* listed;
    // The folder whose every file is entered (the archive description
    // search); null when only the list's files are.
    FolderFiles* folder;
    const folderfile* current = nullptr;
    bool namesonly;

    DosFile fa, fad;
    std::optional<DosFolderFiles> areafolder;
    long fastart = 0, fadstart = 0;
    bool filesopen = false, pending = false, linesread = false;
    // The file line names a file that is not entered from the list.
    bool skipping = false;
    // How long the description was before the list's text was added, and
    // what is known of it now.
    std::size_t picturelength = 0;
    descblock gathered;
    fbrec record{};
    fbrec blank{};  // what every file's record starts from
    char* description = nullptr;
    int64_t areafiles = 0;
    int64_t areabytes = 0;
};

// The length of a file name at the start of a line. The blanks of a
// description list are the space and every control character: a tab (or
// another) ends a file name and starts a continuation line as a space does.
std::size_t NameLength(const char* line) {
    std::size_t length = 0;
    while (!IsSeparator(line[length])) ++length;
    return length;
}

// NameLength of a line that holds no control character.
std::size_t PlainNameLength(const char* line, std::size_t length) {
    const void* space = std::memchr(line, ' ', length);
    return space != nullptr ? static_cast<std::size_t>(static_cast<const char*>(space) - line) : length;
}

// Where the description part starts (counted from 1) when it follows the
// run of blanks at `from`, else `column`: a list that puts a tab (or
// another control character) there is laid out with tabs, not in columns,
// and its text starts after the run, whatever the definition's column
// says.
int16_t DescColumn(const char* line, std::size_t from, int16_t column) {
    static_assert(maxlinelength < INT16_MAX, "a column past the line fits 16 bits");
    std::size_t end = from + std::strspn(line + from, " ");
    if (line[end] == 0 || !iscontrol(line[end])) return column;
    while (line[end] != 0 && IsSeparator(line[end])) ++end;
    return static_cast<int16_t>(end + 1);
}

// The next line that holds anything, its length, and whether it is plain
// (dynline); null at the end of the list.
char* FileListImport::readline(DosTextInput& list, char** buffer, std::size_t& length, bool& plain) {
    for (;;) {
        char* line = dynline(list, buffer, &length, &plain);
        // An empty line names no file and continues no description.
        if (line == nullptr || length > 0) return line;
    }
}

bool FileListImport::openfiles() {
    if (listed != nullptr) return true;
    if (OpenTGFiles(area, fa, fad, log) == 0) return false;
    filesopen = true;
    fastart = fa.length();
    fadstart = fad.length();
    return true;
}

void FileListImport::startfile(const char* line, std::size_t namelength) {
    pending = true;
    record = blank;
    StampFileRec(record);

    // A name that DOS cannot open is the CD's long name of a file: the
    // record holds the alias by which DOS opens it. Only the 12 characters
    // of fbname are kept of a longer name.
    std::string alias;
    if (!dos_name_opens(std::string_view(line, namelength))) alias = AliasOnCD(area, std::string(line, namelength));
    const char* given = alias.empty() ? line : alias.c_str();
    char name[fbnamelength + 1];
    std::size_t length = std::min(alias.empty() ? namelength : alias.size(), fbnamelength);
    std::memcpy(name, given, length);
    name[length] = 0;
    VerifyLength(name);
    cstringtop(record.fbname, name);
    const folderfile* known = nullptr;
    if (folder != nullptr && (known = current = folder->take(name)) == nullptr) {
        // The folder does not hold it, or it is entered already.
        pending = false;
        skipping = true;
        FreeBuffer(&description);
        gathered = {};
        return;
    }
    skipping = false;
    if (namesonly) return;

    // The download path and the name without its filling spaces, on the
    // stack: a string on the heap for every file cost more than joining.
    char path[sizeof area.dlpath + fbnamelength + 1];
    std::memcpy(path, area.dlpath + 1, area.dlpath[0]);
    char* end = path + area.dlpath[0];
    for (const char* c = name; *c != 0;) {
        const char* space = strchrnul(c, ' ');
        end = std::copy(c, space, end);
        for (c = space; *c == ' ';) ++c;
    }
    *end = 0;
    uint32_t size = 0;
    int32_t date = 0;
    if (known != nullptr) {
        record.filesize = static_cast<int32_t>(known->size);
        record.filedate = known->date;
    } else if (listedfiles().info(std::string_view(path + area.dlpath[0], end), &size, &date)) {
        record.filesize = static_cast<int32_t>(size);
        record.filedate = date;
    } else {
        log.error((std::string("File Not Found: ") + path).c_str());
    }
    // A dry pass keeps no description: the pictures need not be read.
    if (config->gifspec == -1 && listed == nullptr) {
        GetResInfo(path, &description);
        gathered = {description != nullptr ? std::strlen(description) : 0};
    }
    picturelength = gathered.length;
}

bool FileListImport::listgavetext() const {
    if (description == nullptr) return false;
    const char* text = description + picturelength;
    return text[std::strspn(text, " ")] != 0;
}

bool FileListImport::finishfile() {
    pending = false;
    descblock text = gathered;
    gathered = {};  // written and emptied, or dropped
    if (listed != nullptr) return enterdry();
    if (folder == nullptr || listgavetext()) {
        char* block = description;
        std::size_t length = ShapeDesc(&description, text.length);
        bool written = OutputDescOf(record, &description, length, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
        // Shaping gives the text a new block only while it holds the old,
        // so the same address is the same block, emptied: its capacity
        // serves the next file's description.
        if (description == block) gathered.capacity = text.capacity;
        return written;
    }
    // A file that the list names without describing it is described as
    // the files it does not name.
    if (description != nullptr) description[picturelength] = 0;
    AddArchiveDescription(folderpath(*current).c_str(), &description, log);
    return OutputShapedDesc(record, &description, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
}

// A dry pass only names and counts the file.
bool FileListImport::enterdry() {
    FreeBuffer(&description);
    listed->push_back(RecordName(record));
    if (!namesonly) CountFile(record, areafiles, areabytes, cdfiles, cdbytes);
    return true;
}

std::string FileListImport::folderpath(const folderfile& file) const {
    char path[sizeof area.dlpath];
    pstringtoc(path, area.dlpath);
    return std::string(path) + file.name;
}

// The folder's files that the list did not enter, in the folder's order,
// each with its own description.
bool FileListImport::enterunlisted() {
    for (folderfile& file : folder->all()) {
        if (file.entered) continue;
        linesread = true;
        if (!filesopen && !openfiles()) return false;
        record = blank;
        StampFileRec(record);
        char name[fbnamelength + 1];
        std::memcpy(name, file.name, sizeof name);
        std::string path = folderpath(file);
        VerifyLength(name);
        cstringtop(record.fbname, name);
        record.filesize = static_cast<int32_t>(file.size);
        record.filedate = file.date;
        if (listed != nullptr) {
            enterdry();
            continue;
        }
        if (config->gifspec == -1) GetResInfo(path.c_str(), &description);
        AddArchiveDescription(path.c_str(), &description, log);
        if (!OutputShapedDesc(record, &description, fa, fad, areafiles, areabytes, cdfiles, cdbytes)) return false;
    }
    return true;
}

// Both files must be complete on disk before FAREAS.DAT may name them.
bool FileListImport::closefiles() {
    if (!filesopen) return true;
    bool written = fa.flush() && fad.flush();
    if (!written) {
        fa.truncate(fastart);
        fad.truncate(fadstart);
    }
    bool closed = fa.close();
    closed = fad.close() && closed;
    return written && closed;
}

void FileListImport::abandon() {
    log.error("Unable To Write Telegard FA/FAD Files");
    log.error(fa.name().c_str());
    log.error(fad.name().c_str());
    cdfiles -= areafiles;
    cdbytes -= areabytes;
}

int16_t FileListImport::readlist() {
    char listpath[80];
    ConstructFilename(area, definition, listpath);
    // A definition of the archive search may name no list at all.
    bool haslist = folder == nullptr || definition.descfile[0] != 0;
    DosTextInput list;
    if (haslist) list.open(listpath);
    // The folder of the files the list names is found first, so that the
    // volume can describe them ahead while the list is read.
    if (list.is_open() && folder == nullptr && !namesonly) listedfiles();
    bool utf8 = haslist && list.starts_in_utf8();
    char* linebuffer = nullptr;
    for (int16_t skip = 0; skip < definition.desclineskip; ++skip) dyngetline(list, &linebuffer);

    bool written = true;
    std::size_t length = 0;
    bool plain = false;
    while (written) {
        char* line = readline(list, &linebuffer, length, plain);
        if (line == nullptr) break;
        linesread = true;
        if (!filesopen && !openfiles()) {
            FreeBuffer(&linebuffer);
            return 0;
        }
        // In a line without control characters (as the conversion from
        // UTF-8 may make some) the spaces alone separate, and the
        // definition's column holds: the line need not be searched for them.
        plain = plain && !utf8;
        int16_t column;
        if (IsSeparator(line[0])) {
            if (utf8) line[length = utf8_to_cp437(line, length)] = 0;
            column = plain ? definition.extdescpos : DescColumn(line, 0, definition.extdescpos);
        } else {
            if (pending && !(written = finishfile())) break;
            std::size_t name = plain ? PlainNameLength(line, length) : NameLength(line);
            startfile(line, name);
            // The name stays the bytes it is; what follows it is description.
            if (utf8) line[length = name + utf8_to_cp437(line + name, length - name)] = 0;
            column = plain ? definition.descpos : DescColumn(line, name, definition.descpos);
        }
        if (skipping) continue;
        AddDescPart(line, length, column, &description, gathered);
    }
    FreeBuffer(&linebuffer);
    if (written && pending) written = finishfile();
    if (written && folder != nullptr && !enterunlisted()) {
        if (!filesopen) return 0;
        written = false;
    }
    written = closefiles() && written;
    if (!written) {
        abandon();
        return 0;
    }
    if (!linesread) return 0;
    log.areasum(area.name, areafiles, areabytes);
    return -1;
}

}  // namespace

int16_t importfiles(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                    Logfile& log) {
    return FileListImport(config, area, definition, files, bytes, log).run();
}

int16_t listfiles(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names,
                  int64_t& files, int64_t& bytes, Logfile& log) {
    return FileListImport(config, area, definition, files, bytes, log, &names).run();
}

int16_t listfilenames(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names) {
    int64_t files = 0, bytes = 0;
    Logfile quiet;
    return FileListImport(config, area, definition, files, bytes, quiet, &names, nullptr, true).run();
}

int16_t importfolder(genconfigstruct* config, farearec& area, node& definition, FolderFiles& folder,
                     std::vector<fbnamefield>* names, int64_t& files, int64_t& bytes, Logfile& log, bool namesonly) {
    return FileListImport(config, area, definition, files, bytes, log, names, &folder, namesonly).run();
}

// --- Picture information --------------------------------------------------

void GetResInfo(const char* path, char** description) {
    char extension[5];
    dos_fnsplit(path, nullptr, nullptr, nullptr, extension);
    if (extension[0] == 0) return;
    imptchecklength(description, "[00000x00000x00000] ");
    if (std::strcmp(extension, ".BMP") == 0) {
        check_picture(path, picturebmp, description);
    } else if (std::strcmp(extension, ".GIF") == 0) {
        check_picture(path, picturegif, description);
    } else if (std::strcmp(extension, ".JPG") == 0) {
        if (check_picture(path, picturejpegscan, description) == 0) check_picture(path, picturejpegfixed, description);
    } else if (std::strcmp(extension, ".PCX") == 0) {
        check_picture(path, picturepcx, description);
    }
    if ((*description)[0] == 0) FreeBuffer(description);
}
