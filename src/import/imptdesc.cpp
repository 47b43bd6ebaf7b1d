#include "import/imptdesc.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/pasfunc.h"
#include "import/chkpic.h"
#include "import/descshape.h"
#include "import/miscfunc.h"
#include "import/outputdesc.h"
#include "import/stattotals.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/video.h"
#include "platform/text/dosname.h"
#include "platform/text/utf8to437.h"

namespace {

constexpr std::size_t fbnamelength = fbnamefieldlength;

// The name by which DOS opens the area's file `name`, "" when the CD has
// no such file.
std::string AliasOnCD(const farearec& area, const std::string& name) {
    char dlpath[sizeof area.dlpath];
    pstringtoc(dlpath, area.dlpath);
    std::string reached = dos_reached_path((dlpath + name).c_str());
    return reached.substr(reached.rfind('\\') + 1);
}

// Whether the CD holds a file of this name, by whatever name DOS shows it.
bool HeldByCD(const farearec& area, const std::string& name) {
    char dlpath[sizeof area.dlpath];
    pstringtoc(dlpath, area.dlpath);
    return !dos_real_name((dlpath + name).c_str()).empty();
}

// One area's description list on its way into the area's .FA and .FAD.
class FileListImport {
public:
    FileListImport(genconfigstruct* configuration, farearec& arearecord, node& format, int64_t& files, int64_t& bytes,
                   Logfile& logfile, FilePass& filepass, FolderFiles* folderfiles = nullptr)
        : config(configuration),
          area(arearecord),
          definition(format),
          cdfiles(files),
          cdbytes(bytes),
          log(logfile),
          pass(filepass),
          folder(folderfiles) {
        InitFileRec(blank, *config);
    }
    ~FileListImport() { dyn_free(&description); }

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
    // The file line's file is not entered: its description lines go with it.
    void skipfile();
    // A file the CD holds under a name that the emulator shows but DOS
    // cannot open (DOSBox shows a,b.txt as A,B.TXT): a record would not
    // open, so none is written.
    void passover(const std::string& name);
    // Whether the folder shows another host file by the same DOS name as
    // this one (DOSBox-X: alpha.zip and ALPHA.ZIP; either emulator: two
    // aliases numbered alike): a record might deliver the other file, so
    // neither is entered; the line names both.
    bool sharesdosname(const std::string& name);
    bool finishfile();
    bool listgavetext() const;
    bool enterdry();
    bool enterunlisted();
    std::string folderpath(const folderfile& file) const;
    bool closefiles();
    void abandon();
    bool writes() const { return pass.kind == ImportPass::write; }
    // Whether the listed files are looked at (size, date) and counted.
    bool looks() const { return pass.kind != ImportPass::namesonly; }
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
    FilePass& pass;
    // The folder whose every file is entered (the archive description
    // search); null when only the list's files are.
    FolderFiles* folder;
    const folderfile* current = nullptr;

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
    if (!writes()) return true;
    if (OpenTGFiles(area, fa, fad, log) == 0) return false;
    filesopen = true;
    fastart = fa.length();
    fadstart = fad.length();
    return true;
}

void FileListImport::skipfile() {
    pending = false;
    skipping = true;
    dyn_free(&description);
    gathered = {};
}

void FileListImport::passover(const std::string& name) {
    skipfile();
    if (!looks()) return;
    char dlpath[sizeof area.dlpath];
    pstringtoc(dlpath, area.dlpath);
    log.error(
        (std::string("DOS cannot open ") + dlpath + name + " inside " + dos_emulator_name() + ": not entered").c_str());
}

bool FileListImport::sharesdosname(const std::string& name) {
    char dlpath[sizeof area.dlpath];
    pstringtoc(dlpath, area.dlpath);
    std::string path = dlpath + name;
    std::vector<std::string> others = dos_names_shared(path.c_str());
    if (others.empty()) return false;
    if (looks()) {
        std::string names = dos_real_name(path.c_str());
        for (const std::string& other : others) names += " and " + other;
        log.error((dos_emulator_name() + std::string(" shows ") + names + " in " + dlpath + " as one DOS name, " +
                   dos_upper(name) + ": neither is entered")
                      .c_str());
    }
    return true;
}

void FileListImport::startfile(const char* line, std::size_t namelength) {
    pending = true;
    record = blank;
    StampFileRec(record);

    // A name that DOS cannot open is the CD's long name of a file (or,
    // for DOSBox-X, its UTF-8 name): the record holds the name by which
    // DOS opens it. Only the 12 characters of fbname are kept of a longer
    // name.
    std::string alias;
    if (!dos_name_opens_as_given(std::string_view(line, namelength))) {
        alias = AliasOnCD(area, std::string(line, namelength));
        if (alias.empty() && HeldByCD(area, std::string(line, namelength))) {
            passover(std::string(line, namelength));
            return;
        }
    }
    const char* given = alias.empty() ? line : alias.c_str();
    char name[fbnamelength + 1];
    std::size_t length = std::min(alias.empty() ? namelength : alias.size(), fbnamelength);
    std::memcpy(name, given, length);
    name[length] = 0;
    VerifyLength(name);
    cstringtop(record.fbname, name);
    if (sharesdosname(alias.empty() ? std::string(line, namelength) : alias)) {
        skipfile();
        return;
    }
    const folderfile* known = nullptr;
    if (folder != nullptr && (known = current = folder->take(name)) == nullptr) {
        // The folder does not hold it, or it is entered already.
        skipfile();
        return;
    }
    skipping = false;
    if (!looks()) return;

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
    // A pass that writes nothing keeps no description: the pictures need
    // not be read.
    if (config->gifspec == -1 && writes()) {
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
    if (!writes()) return enterdry();
    if (folder == nullptr || listgavetext()) {
        char* block = description;
        std::size_t length = ShapeDesc(&description, text.length);
        bool written = OutputShapedDesc(record, &description, length, fa, fad, areafiles, areabytes, cdfiles, cdbytes);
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

// A pass that writes nothing only names the file, and counts it unless it
// takes the names alone.
bool FileListImport::enterdry() {
    dyn_free(&description);
    pass.names.push_back(RecordName(record));
    if (looks()) CountFile(record, areafiles, areabytes, cdfiles, cdbytes);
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
        if (!writes()) {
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
    if (list.is_open() && folder == nullptr && looks()) listedfiles();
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
            dyn_free(&linebuffer);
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
    dyn_free(&linebuffer);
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
    FilePass writing;
    return importfiles(config, area, definition, files, bytes, log, writing);
}

int16_t importfiles(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                    Logfile& log, FilePass& pass) {
    return FileListImport(config, area, definition, files, bytes, log, pass).run();
}

int16_t importfolder(genconfigstruct* config, farearec& area, node& definition, FolderFiles& folder, int64_t& files,
                     int64_t& bytes, Logfile& log, FilePass& pass) {
    return FileListImport(config, area, definition, files, bytes, log, pass, &folder).run();
}
