/*
 * Deletes pairs of area files that no area names. DeletablePairs makes the whole selection before
 * anything is shown, starting from the orphans of the image and dropping every stem that fails a
 * test. The survivors are listed, confirmed and deleted in one call. Between these steps a pair
 * travels as its stem, the path without extension. With nothing to delete, the run goes on without
 * a question.
 */
#include "filebase/orphanmend.h"

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/exitstatus.h"
#include "core/pasfunc.h"
#include "filebase/askfirst.h"
#include "filebase/verifyorphans.h"
#include "import/fbrecord.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/console.h"
#include "platform/text/dosname.h"

namespace {

constexpr char backupname[] = "FAREAS.BAK";

// A file's path without its extension, and which of the pair it is.
struct orphanfile {
    std::string stem;  // "C:\FA\A00001"
    bool fad = false;
};

// "C:\FA\A00001.fad" gives the stem "C:\FA\A00001" and fad true. The path must contain a dot:
// without one, the second substr would throw.
orphanfile Split(const std::string& path) {
    std::size_t dot = path.rfind('.');
    return {path.substr(0, dot), dos_upper(path.substr(dot)) == ".FAD"};
}

// With no separator found, npos + 1 wraps to 0 and the whole stem is the base name.
std::string BaseOfStem(const std::string& stem) { return stem.substr(stem.find_last_of("\\:") + 1); }

// Every base name of FAREAS.DAT and of the copy /R kept of it.
std::unordered_set<std::string> UsedBaseNames(const FileBaseSetup& setup, const FareasImage& image) {
    std::unordered_set<std::string> used;
    FareasImage backup;
    // Names in the backup count as used, so that the areas in it keep their files if the sysop
    // puts it back. A missing backup is an empty image and adds none.
    ReadFareas(setup.datapath + backupname, backup);
    for (const FareasImage* each : {&image, static_cast<const FareasImage*>(&backup)})
        for (const farearec& area : each->areas) used.insert(dos_upper(BaseName(area)));
    return used;
}

// Empty, or whole records of the configured uploader only.
bool HoldsOnlyPelmoRecords(const std::string& fa, const char* uploader) {
    std::string bytes;
    // A size that is not a multiple of the record size means something other than whole records,
    // and the pair is kept. An empty file passes and skips the loop.
    if (!ReadWholeFile(fa, bytes) || bytes.size() % sizeof(fbrec) != 0) return false;
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(fbrec)) {
        fbrec record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        // The comparison is exact, case included, and one record with another uploader is enough
        // to keep the pair.
        if (pstringtext(record.uploader, sizeof record.uploader - 1) != uploader) return false;
    }
    return true;
}

std::vector<std::string> DeletablePairs(const FileBaseSetup& setup, const FareasImage& image) {
    std::map<std::string, int> halves;  // by stem in upper case: 1 the .FA, 2 the .FAD
    std::map<std::string, std::string> stems;
    for (const std::string& path : OrphanAreaFiles(image.areas)) {
        orphanfile file = Split(path);
        std::string key = dos_upper(file.stem);
        // A new key starts at 0, and the two halves combine to 3. The upper-case key joins files
        // whose names differ only in case.
        halves[key] |= file.fad ? 2 : 1;
        // emplace keeps the first spelling seen, which is the one later shown and deleted.
        stems.emplace(key, file.stem);
    }
    std::unordered_set<std::string> used = UsedBaseNames(setup, image);
    std::vector<std::string> stemsfound;
    for (const auto& [key, which] : halves) {
        const std::string& stem = stems[key];
        std::string base = BaseOfStem(stem);
        // A lone half, an unusual name or a name in use is dropped here, before the .FA has to be
        // read.
        if (which != 3 || !PlainDosBaseName(base) || used.contains(dos_upper(base))) continue;
        if (HoldsOnlyPelmoRecords(stem + ".FA", setup.config.uploader)) stemsfound.push_back(stem);
    }
    return stemsfound;
}

// -1 to go on, else the exit status.
int Confirm(bool yes, std::size_t pairs, std::FILE* out, std::FILE* err) {
    return AskFirst(
        yes,
        "Delete " + std::to_string(pairs) + " pair" + (pairs == 1 ? "" : "s") + " of files that no area names? (y/N) ",
        "Nothing deleted.\n",
        "pelmo: /V /F asks before it deletes, and there is no terminal to ask on: give /Y to delete "
        "without asking\n",
        out, err);
}

}  // namespace

int DeleteOrphanPairs(const FileBaseSetup& setup, const FareasImage& image, bool yes, std::FILE* out, std::FILE* err) {
    std::vector<std::string> stems = DeletablePairs(setup, image);
    if (stems.empty()) return -1;
    // Listed before the question, so that the sysop can see what a yes would delete.
    for (const std::string& stem : stems)
        std::fprintf(out, "No area names %s.FA and .FAD\n", console_text(stem).c_str());
    if (int status = Confirm(yes, stems.size(), out, err); status >= 0) return status;
    std::vector<std::string> files;
    for (const std::string& stem : stems) {
        files.push_back(stem + ".FA");
        files.push_back(stem + ".FAD");
    }
    bool failed = false;
    // The index refers to files, which must therefore stay unchanged during the call. A failure is
    // reported and remembered for the exit status; outcomes other than removed and failed print
    // nothing.
    dos_remove_all(files, [&](std::size_t index, dos_removal outcome) {
        if (outcome == dos_removal::removed) std::fprintf(out, "Deleted %s\n", console_text(files[index]).c_str());
        if (outcome == dos_removal::failed) {
            std::fprintf(err, "pelmo: unable to delete %s\n", console_text(files[index]).c_str());
            failed = true;
        }
    });
    return failed ? exitimporterrors : -1;
}
