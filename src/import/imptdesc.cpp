#include "import/imptdesc.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pasfunc.h"
#include "import/chkpic.h"
#include "import/descshape.h"
#include "import/listedname.h"
#include "import/miscfunc.h"
#include "import/outputdesc.h"
#include "import/stattotals.h"
#include "platform/archiveahead.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/undoonsignal.h"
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
    bool startfile(const ListedName& listed);
    std::string recordname(const ListedName& listed);
    bool isfolder(std::string_view name) const;
    void passover();
    void refuse(const char* why, std::string_view name);
    void notefolders();
    // A file the CD holds under a name that the emulator shows but DOS
    // cannot open (DOSBox shows a,b.txt as A,B.TXT): a record would not
    // open, so none is written.
    void unopenable(const std::string& name);
    // Whether the folder shows another host file by the same DOS name as
    // this one (DOSBox-X: alpha.zip and ALPHA.ZIP; either emulator: two
    // aliases numbered alike): a record might deliver the other file, so
    // neither is entered; the line names both.
    bool sharesdosname(const std::string& name);
    bool finishfile();
    bool listgavetext() const;
    bool enterdry();
    bool enterunlisted();
    // The DOS paths of the folder's files the list did not enter, in the
    // folder's order.
    std::vector<std::string> unlistedpaths() const;
    std::string folderpath(const folderfile& file) const;
    bool closefiles();
    void putback();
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
    char listpath[80] = "";
    int64_t linenumber = 0;   // of the line read last, counted from 1
    int64_t folderlines = 0;  // lines that name a folder, passed over
    UnpackableArchives unpackable;
    std::optional<DosFolderFiles> areafolder;
    long fastart = 0, fadstart = 0;
    // Whether this area made its .FA and .FAD: such a file goes again when
    // the area is abandoned, one that was there is cut back to fastart.
    bool facreated = false, fadcreated = false;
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

// The column of a file line's description. A column of 0 or 1 stands for
// the text after the name and its blanks, wherever the name ends: the
// layout of 4DOS's DESCRIPT.ION, one blank after every name. (A
// continuation line has no name: there 0 and 1 take the whole line.)
int16_t FileLineColumn(const node& definition, std::size_t nameend) {
    if (definition.descpos > 1) return definition.descpos;
    return static_cast<int16_t>(nameend + 1);
}

// The next line that holds anything, its length, and whether it is plain
// (dynline); null at the end of the list.
char* FileListImport::readline(DosTextInput& list, char** buffer, std::size_t& length, bool& plain) {
    for (;;) {
        char* line = dynline(list, buffer, &length, &plain);
        if (line != nullptr) ++linenumber;
        // An empty line names no file and continues no description.
        if (line == nullptr || length > 0) return line;
    }
}

bool FileListImport::openfiles() {
    if (!writes()) return true;
    uint32_t size = 0;
    int32_t mtime = 0;
    facreated = !dos_file_info(AreaFilePath(area, ".FA").c_str(), &size, &mtime);
    fadcreated = !dos_file_info(AreaFilePath(area, ".FAD").c_str(), &size, &mtime);
    if (OpenTGFiles(area, fa, fad, log) == 0) return false;
    filesopen = true;
    fastart = fa.length();
    fadstart = fad.length();
    // A run ended by a signal before the area is in FAREAS.DAT leaves its
    // files as they were before it (AreaFlow clears this).
    undo_on_signal(fa.name().c_str(), fastart, facreated);
    undo_on_signal(fad.name().c_str(), fadstart, fadcreated);
    return true;
}

bool FileListImport::isfolder(std::string_view name) const {
    return dos_is_folder((pstringtext(area.dlpath) + std::string(name)).c_str());
}

// The line and what it continues enter nothing.
void FileListImport::passover() {
    pending = false;
    skipping = true;
    dyn_free(&description);
    gathered = {};
}

// A name no record may hold: DOS would open a device, another folder or
// nothing at all by it. The name is quoted, as it may hold blanks.
void FileListImport::refuse(const char* why, std::string_view name) {
    log.error(
        (std::string(why) + ": " + listpath + " line " + std::to_string(linenumber) + ": \"" + std::string(name) + "\"")
            .c_str());
}

// The name the record is to hold, "" when the line enters no file. A name
// that DOS cannot open is the CD's long name of a file: the record holds
// the alias by which DOS opens it. A quoted long name must be on the CD,
// as no other name would reach it.
std::string FileListImport::recordname(const ListedName& listed) {
    switch (listed.kind) {
    case ListedKind::folder:
        ++folderlines;
        return "";
    case ListedKind::unclosedquote:
        refuse("No Closing Quote", listed.name);
        return "";
    case ListedKind::device:
        refuse("Device Name Listed", listed.name);
        return "";
    case ListedKind::path:
        refuse("Path Listed As A File", listed.name);
        return "";
    case ListedKind::file:
        break;
    }
    std::string name(listed.name);
    if (!listed.quoted && dos_name_opens_as_given(name)) return name;
    if (listed.quoted && isfolder(name)) {
        ++folderlines;
        return "";
    }
    std::string alias = AliasOnCD(area, name);
    if (alias.empty() && listed.quoted) refuse("Quoted Name Not Found", name);
    if (alias.empty() && !listed.quoted && HeldByCD(area, name)) {
        unopenable(name);
        return "";
    }
    return alias.empty() && !listed.quoted ? name : alias;
}

void FileListImport::unopenable(const std::string& name) {
    if (!looks()) return;
    char dlpath[sizeof area.dlpath];
    pstringtoc(dlpath, area.dlpath);
    log.error(
        (std::string("DOS cannot open ") + dlpath + name + " inside " + dos_emulator_name() + ": not entered").c_str());
}

bool FileListImport::sharesdosname(const std::string& name) {
    if (areafolder && areafolder->shown_alone(name)) return false;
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

bool FileListImport::startfile(const ListedName& listed) {
    std::string given = recordname(listed);
    if (given.empty()) {
        passover();
        return false;
    }
    pending = true;
    record = blank;
    StampFileRec(record);

    // Only the 12 characters of fbname are kept of a longer name.
    char name[fbnamelength + 1];
    std::size_t length = std::min(given.size(), fbnamelength);
    std::memcpy(name, given.data(), length);
    name[length] = 0;
    VerifyLength(name);
    cstringtop(record.fbname, name);
    if (sharesdosname(given)) {
        passover();
        return false;
    }
    const folderfile* known = nullptr;
    if (folder != nullptr && (known = current = folder->take(name)) == nullptr) {
        // The folder does not hold it, or it is entered already.
        passover();
        return false;
    }
    skipping = false;
    // A name that is a folder on the CD is no file, whether or not the
    // line says so; a pass that looks at the files finds out when the
    // file is not found.
    if (!looks()) {
        if (!listed.quoted && isfolder(listed.name)) {
            ++folderlines;
            passover();
            return false;
        }
        return true;
    }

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
    } else if (!listed.quoted && isfolder(listed.name)) {
        ++folderlines;
        passover();
        return false;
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
    return true;
}

// One line for the area, however many folders its list names.
void FileListImport::notefolders() {
    if (folderlines == 0) return;
    log.note(("Folder Lines Passed Over: " + std::to_string(folderlines) + " (" + listpath + ")").c_str());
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
    AddArchiveDescription(folderpath(*current).c_str(), &description, log, &unpackable);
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

std::vector<std::string> FileListImport::unlistedpaths() const {
    std::vector<std::string> paths;
    for (const folderfile& file : folder->all())
        if (!file.entered) paths.push_back(folderpath(file));
    return paths;
}

// The folder's files that the list did not enter, in the folder's order,
// each with its own description. Their archives are read ahead, in that
// order, while the files before them are written.
bool FileListImport::enterunlisted() {
    std::optional<archive_ahead> archives;
    if (writes())
        archives.emplace(archive_ahead::helped() ? unlistedpaths() : std::vector<std::string>(), maxdesclength);
    std::size_t unlisted = 0;
    for (folderfile& file : folder->all()) {
        if (file.entered) continue;
        std::size_t index = unlisted++;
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
        AddArchiveDescription(path.c_str(), archives->read(index, path.c_str()), &description, log, &unpackable);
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

// The area's files as they were before it, its counts taken back: the
// list could not be read to its end.
void FileListImport::putback() {
    pending = false;
    dyn_free(&description);
    if (filesopen) {
        fa.close();
        fad.close();
        filesopen = false;
    }
    undo_on_signal_now();
    cdfiles -= areafiles;
    cdbytes -= areabytes;
}

// A write that failed (a full disk) fails for every area after it: the
// import stops here, and the area leaves nothing behind.
void FileListImport::abandon() {
    std::string reason = !fa.failure().empty() ? fa.failure() : fad.failure();
    std::string message = "Unable To Write Telegard FA/FAD Files" + (reason.empty() ? "" : ": " + reason);
    log.error(message.c_str());
    log.error(fa.name().c_str());
    log.error(fad.name().c_str());
    if (facreated) dos_remove(fa.name().c_str());
    if (fadcreated) dos_remove(fad.name().c_str());
    log.stopped = message;
    cdfiles -= areafiles;
    cdbytes -= areabytes;
}

int16_t FileListImport::readlist() {
    ConstructFilename(area, definition, listpath);
    // A definition of the archive search may name no list at all.
    bool haslist = folder == nullptr || definition.descfile[0] != 0;
    DosTextInput list;
    if (haslist && !list.open(listpath) && LogListTrouble(list, listpath, log)) return 0;
    // The folder of the files the list names is found first, so that the
    // volume can describe them ahead while the list is read.
    if (list.is_open() && folder == nullptr && looks()) listedfiles();
    bool utf8 = haslist && list.starts_in_utf8();
    char* linebuffer = nullptr;
    for (int16_t skip = 0; skip < definition.desclineskip; ++skip, ++linenumber) dyngetline(list, &linebuffer);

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
            ListedName listed = ReadListedName(line, length, plain ? PlainNameLength(line, length) : NameLength(line));
            if (!startfile(listed)) continue;
            // The name stays the bytes it is; what follows it is description.
            std::size_t name = listed.end;
            if (utf8) line[length = name + utf8_to_cp437(line + name, length - name)] = 0;
            column =
                plain ? FileLineColumn(definition, name) : DescColumn(line, name, FileLineColumn(definition, name));
        }
        if (skipping) continue;
        AddDescPart(line, length, column, &description, gathered);
    }
    dyn_free(&linebuffer);
    // A list cut short by a read error would import a part of the area as
    // if it were all of it.
    if (written && LogListTrouble(list, listpath, log)) {
        putback();
        return 0;
    }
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
    notefolders();
    unpackable.note(log);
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
