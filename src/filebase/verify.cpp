/*
 * Checks a file base area by area, prints each problem as it is found, and on request deletes the
 * orphan pairs afterwards. VerifyOrMend reads the switches, opens the file base and hands every
 * record to one Checker, which carries the counts, the current line prefix and the base names
 * already met from one area to the next. Within an area the checks go from the record to its .FA,
 * its .FAD and the CD, and end early when the area's files cannot be looked for. The summary
 * follows the last check, and its status decides the exit status unless a deletion returns one of
 * its own.
 */
#include "filebase/verify.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/exitstatus.h"
#include "core/pasfunc.h"
#include "filebase/areaplace.h"
#include "filebase/fareas.h"
#include "filebase/fbsetup.h"
#include "filebase/orphanmend.h"
#include "filebase/verifyfa.h"
#include "filebase/verifynames.h"
#include "filebase/verifyorphans.h"
#include "filebase/verifypaths.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/console.h"
#include "platform/text/dosname.h"

namespace {

// One length-prefixed string of farearec: the offset is that of its length byte, and the capacity
// is one less than the field's size because that byte takes up room too.
struct fieldlimit {
    const char* name;
    std::size_t offset;
    std::size_t capacity;
};
// Offset and size are taken from the struct itself, so the table follows when a field of farearec
// changes its size or place.
#define PELMO_FIELD(field) \
    { #field, offsetof(farearec, field), sizeof(farearec::field) - 1 }
constexpr fieldlimit stringfields[] = {
    PELMO_FIELD(name),      PELMO_FIELD(filename),    PELMO_FIELD(listheader), PELMO_FIELD(dlpath),
    PELMO_FIELD(fixedtag),  PELMO_FIELD(sysopacs),    PELMO_FIELD(listacs),    PELMO_FIELD(namesacs),
    PELMO_FIELD(uploadacs), PELMO_FIELD(downloadacs), PELMO_FIELD(cdlabel),    PELMO_FIELD(falocation),
};
#undef PELMO_FIELD

// Where a description record of the .FAD begins: the file's name as a
// length-prefixed string, as the import writes it before the text.
std::size_t HeaderLength(const fbrec& record) { return 1u + record.fbname[0]; }

// One object serves the whole run, since shared base names, the totals and the count of absent CDs
// span the areas. Every public check sets the line prefix before it reports anything.
class Checker {
public:
    explicit Checker(std::FILE* output) : out(output) {}

    void area(std::size_t number, const farearec& record);
    void torn(std::size_t number, std::size_t bytes);
    void orphan(const std::string& file) {
        where = "FA folder";
        warning(file + " belongs to no area");
    }
    // Kept across the areas because it counts those whose CD is not in its drive; summary prints
    // that count.
    PathCheck paths;
    int summary(std::size_t areas) const;
    // Whether FAREAS.DAT itself is sound: no cut record, no field longer
    // than its room.
    bool fareassound() const { return fareaserrors == 0; }

private:
    void error(const std::string& what) { say("error", what), ++errors; }
    void warning(const std::string& what) { say("warning", what), ++warnings; }
    void say(const char* kind, const std::string& what) {
        std::fprintf(out, "%s: %s: %s\n", console_text(where).c_str(), kind, console_text(what).c_str());
    }

    void fields(const farearec& record);
    void sharedname(std::size_t number, const farearec& record);
    void downloadpath(const farearec& record);
    // False when the area's files are not to be looked for.
    bool places(const farearec& record);
    // The file records of the area's .FA, checked against its .FAD.
    std::vector<fbrec> filebase(const farearec& record);
    void description(std::size_t file, const fbrec& record, const std::string& fad, const std::string& fadname);
    void cdfiles(const farearec& record, const std::vector<fbrec>& files);

    std::FILE* out;
    // The prefix of every line that say prints. A new public check must set it first, or its
    // problems appear under the previous area.
    std::string where;
    int errors = 0;
    int warnings = 0;
    // The part of the errors that lies in FAREAS.DAT itself: overlong fields and a cut last
    // record. Other errors, such as a missing .FA, do not count here and so do not hold back /F.
    int fareaserrors = 0;
    // The first area of each base name, by the name in upper case.
    std::unordered_map<std::string, std::size_t> firstuse;
};

// The order matters: the checks of the record alone come first, then those that need a usable FA
// location, and last those that need the file records. When the .FA is missing, filebase returns
// an empty list and the later checks simply have no files to go through.
void Checker::area(std::size_t number, const farearec& record) {
    where = "area " + std::to_string(number) + " " + BaseName(record);
    fields(record);
    sharedname(number, record);
    downloadpath(record);
    if (!places(record)) return;
    for (const verifyfinding& found : FaLocationFindings(record)) found.error ? error(found.what) : warning(found.what);
    // The base name becomes part of the .FA and .FAD paths, so a name that is not plain must not
    // reach filebase.
    if (!PlainDosBaseName(BaseName(record))) {
        error("base name \"" + BaseName(record) + "\" is not a plain DOS name; its files are not looked at");
        return;
    }
    std::vector<fbrec> files = filebase(record);
    for (const std::string& unwritten : UnwrittenRecordNames(files)) error(unwritten);
    cdfiles(record, files);
    for (const path_problem& problem : paths.area(record, files))
        problem.error ? error(problem.text) : warning(problem.text);
}

void Checker::torn(std::size_t number, std::size_t bytes) {
    where = "area " + std::to_string(number);
    error(std::string(fareasname) + " ends " + std::to_string(bytes) + " bytes into this record, which is cut off");
    ++fareaserrors;
}

int Checker::summary(std::size_t areas) const {
    if (std::string away = paths.notchecked(); !away.empty()) std::fprintf(out, "%s\n", away.c_str());
    std::fprintf(out, "%zu area%s checked: %d error%s, %d warning%s\n", areas, areas == 1 ? "" : "s", errors,
                 errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    // Warnings are counted and printed but leave the status at exitdone.
    return errors > 0 ? exitbasebroken : exitdone;
}

void Checker::fields(const farearec& record) {
    // Read as unsigned bytes, so a length above 127 stays a large number instead of turning
    // negative and passing the test.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (const fieldlimit& field : stringfields)
        if (bytes[field.offset] > field.capacity)
            ++fareaserrors, error(std::string(field.name) + " claims " + std::to_string(bytes[field.offset]) +
                                  " characters, more than its " + std::to_string(field.capacity));
}

void Checker::sharedname(std::size_t number, const farearec& record) {
    // try_emplace leaves an existing entry alone, so the first area keeps the name: if areas 3, 7
    // and 9 share one, both 7 and 9 are reported against area 3.
    auto [first, added] = firstuse.try_emplace(dos_upper(BaseName(record)), number);
    if (!added)
        warning("shares its base name with area " + std::to_string(first->second) + " (both use " +
                AreaFilePath(record, ".FA") + ")");
}

void Checker::downloadpath(const farearec& record) {
    if (record.dlpath[0] >= sizeof record.dlpath) return;  // named as a broken field already
    std::string path = pstringtext(record.dlpath);
    std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        if (!component.empty() && !dos_name_opens(component))
            warning("download path " + path + " holds \"" + component + "\", a name DOS could not open");
        start = end + 1;
    }
}

// A path that leads nowhere on the drives is an error in an area PELMO
// made, which never writes one, and only a warning in the sysop's own.
bool Checker::places(const farearec& record) {
    auto report = [&](const std::string& fault) { MadeByPelmo(record) ? error(fault) : warning(fault); };
    // A bad download path is reported but does not stop the area, as the .FA and .FAD are found
    // through the FA location alone.
    if (std::string fault = DownloadPathFault(record); !fault.empty()) report(fault);
    std::string fault = FaLocationFault(record);
    if (fault.empty()) return true;
    report(fault + "; its files are not looked at");
    return false;
}

std::vector<fbrec> Checker::filebase(const farearec& record) {
    std::vector<fbrec> files;
    std::string faname = AreaFilePath(record, ".FA");
    std::string fa;
    if (!ReadWholeFile(faname, fa)) {
        error(faname + " is missing");
        return files;
    }
    // The division drops a cut record at the end; the whole ones before it are still checked, and
    // the remainder is reported below.
    files.resize(fa.size() / sizeof(fbrec));
    if (!files.empty()) std::memcpy(files.data(), fa.data(), files.size() * sizeof(fbrec));
    if (std::size_t cut = fa.size() % sizeof(fbrec); cut != 0)
        error(faname + " ends " + std::to_string(cut) + " bytes into file record " + std::to_string(files.size() + 1) +
              ", which is cut off");
    // Without file records there is nothing to describe, so a missing .FAD is no error here.
    if (files.empty()) return files;
    std::string fadname = AreaFilePath(record, ".FAD");
    std::string fad;
    // The records are returned even without the .FAD, so that their names and the files on the CD
    // are still checked.
    if (!ReadWholeFile(fadname, fad)) {
        error(fadname + " is missing, and " + faname + " holds " + std::to_string(files.size()) + " files");
        return files;
    }
    for (std::size_t index = 0; index < files.size(); ++index) description(index + 1, files[index], fad, fadname);
    return files;
}

void Checker::description(std::size_t file, const fbrec& record, const std::string& fad, const std::string& fadname) {
    std::string which = "file " + std::to_string(file) + " " + RecordFileName(record);
    // Must come before HeaderLength is used: a longer claim would make the header copy below read
    // past the end of fbname.
    if (record.fbname[0] > sizeof record.fbname - 1) {
        error(which + ": its name claims " + std::to_string(record.fbname[0]) + " characters, more than 12");
        return;
    }
    // Summed in long long so that large offsets and lengths cannot overflow. A name of 8
    // characters has a header of 9 bytes; at offset 100 with a text of 40 the end is 149, which
    // fits a .FAD of 149 bytes but not one of 148.
    long long start = record.descoffset;
    long long end = start + static_cast<long long>(HeaderLength(record)) + record.desclength;
    if (start < 0 || record.desclength < 0 || end > static_cast<long long>(fad.size())) {
        error(which + ": its description (" + std::to_string(record.desclength) + " bytes at " + std::to_string(start) +
              ") lies outside " + fadname + " (" + std::to_string(fad.size()) + " bytes)");
        return;
    }
    std::string header(reinterpret_cast<const char*>(record.fbname), HeaderLength(record));
    // The range check above keeps start within the text, where compare would otherwise throw. The
    // length byte is compared along with the name, and the case of the letters counts.
    if (fad.compare(static_cast<std::size_t>(start), header.size(), header) != 0)
        error(which + ": the text at " + std::to_string(start) + " in " + fadname +
              " does not begin with this file's name");
}

// Only a CD that is in its drive now can be asked for its files: the
// drive must be mapped and hold a CD of the area's label.
void Checker::cdfiles(const farearec& record, const std::vector<fbrec>& files) {
    std::string path = pstringtext(record.dlpath);
    std::string label = pstringtext(record.cdlabel);
    if (files.empty() || label.empty() || path.size() < 2 || path[1] != ':') return;
    char letter = dos_upcase(path[0]);
    if (letter < 'A' || letter > 'Z' || !dos_drive_exists(letter - 'A')) return;
    // Another CD in the same drive would make every file of this area look missing.
    if (dos_upper(GetVolumeLabel(letter)) != dos_upper(label)) return;
    for (std::size_t index = 0; index < files.size(); ++index) {
        std::string name = RecordFileName(files[index]);
        uint32_t size = 0;
        int32_t mtime = 0;
        if (dos_file_info((path + name).c_str(), &size, &mtime)) continue;
        // The lookup as a file has failed, so the name is either a folder, which is an error, or
        // not there, which is a warning.
        if (std::string folder = FolderRecord(index + 1, path + name); !folder.empty())
            error(folder);
        else
            warning("file " + std::to_string(index + 1) + " " + name + " is not on the CD " + label + " in " +
                    std::string(1, letter) + ":");
    }
}

struct verifyorder {
    bool fix = false;  // /F: delete the pairs no area names
    bool yes = false;  // /Y: without asking
};

bool ParseArguments(int count, char** arguments, verifyorder& order) {
    for (int index = 0; index < count; ++index) {
        char option = dos_switch_letter(arguments[index]);
        if (option == 'F')
            order.fix = true;
        else if (option == 'Y')
            order.yes = true;
        else
            return false;
    }
    // /Y alone is refused because it answers a question that only /F asks; no switches at all is
    // the plain check.
    return order.fix || !order.yes;
}

}  // namespace

// With a count of 0 the argument loop never runs, so the null pointer is not read.
int VerifyAreas(std::FILE* out, std::FILE* err) { return VerifyOrMend(0, nullptr, out, err); }

int VerifyOrMend(int count, char** arguments, std::FILE* out, std::FILE* err) {
    verifyorder order;
    if (!ParseArguments(count, arguments, order)) {
        std::fputs("pelmo: /V takes only /F (delete the files no area names) and, with it, /Y: pelmo /V [/F [/Y]]\n",
                   err);
        return exitbadarguments;
    }
    FileBaseSetup setup;
    RunLock::Kind lock = order.fix ? RunLock::exclusive : RunLock::shared;
    // A status of 0 or more is final and ends the run; a negative one means carry on. ReadFileBase
    // below follows the same convention.
    if (int status = OpenFileBase(setup, lock, err); status >= 0) return status;
    FareasImage image;
    if (int status = ReadFileBase(setup, image, true, err); status >= 0) return status;
    Checker checker(out);
    for (std::size_t index = 0; index < image.areas.size(); ++index) checker.area(index + 1, image.areas[index]);
    // The cut record is numbered after the whole ones: behind 12 areas it is area 13. It also sets
    // fareaserrors, which stops the deletion below.
    if (!image.tail.empty()) checker.torn(image.areas.size() + 1, image.tail.size());
    for (const std::string& file : OrphanAreaFiles(image.areas)) checker.orphan(file);
    int status = checker.summary(image.areas.size());
    if (!order.fix) return status;
    // A damaged FAREAS.DAT may have lost the records that name the files.
    if (!checker.fareassound()) {
        std::fprintf(err, "pelmo: %s has errors: nothing deleted\n", console_text(setup.fareas).c_str());
        return status;
    }
    int mended = DeleteOrphanPairs(setup, image, order.yes, out, err);
    // A negative result from the deletion leaves the status of the check standing; any other
    // replaces it.
    return mended >= 0 ? mended : status;
}
