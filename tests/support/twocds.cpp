/*
 * Prepares a BBS with two imported discs, and runs code in a forked child whose output can be read
 * back. The TwoCdBbs constructor makes the folders and discs, sets the drive variables, saves the
 * configuration and then runs the real import for E: and F:. The hand-made area is appended
 * between them, so its record follows those of E:. DetachedRun hands the child two temporary files
 * that both processes hold open, and finish() turns them and the exit status into a SwitchRun.
 */
#include "support/twocds.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/pasfunc.h"
#include "import/import.h"
#include "platform/dos/dosfs.h"
#include "support/discbuild.h"
#include "support/importsetup.h"
#include "support/screen.h"

namespace fs = std::filesystem;

namespace {

// FILES.BBS: the name padded to column 14, as the sample CDs have it.
std::string FileLine(const std::string& name, const std::string& description) {
    // CHESS.ZIP has 9 characters and gets 4 blanks, so its text starts at column 14. The count is
    // unsigned: a name may have at most 13 characters.
    return name + std::string(13 - name.size(), ' ') + description + "\r\n";
}

void WriteCd(const ScratchDir& scratch, const std::string& root, const std::string& dirs,
             const std::vector<std::pair<std::string, std::vector<std::string>>>& areas) {
    scratch.write(root + "/DIRS.TXT", dirs);
    for (const auto& [folder, files] : areas) {
        std::string list;
        for (const std::string& file : files) {
            list += FileLine(file, "The file " + file);
            scratch.write(root + "/" + folder + "/" + file, "bytes of " + file);
        }
        scratch.write(root + "/" + folder + "/FILES.BBS", list);
    }
}

// The definition is passed as a copy, so what Import changes in it does not carry over to the next
// drive.
void ImportDrive(char drive, genconfigstruct& config, node definition) {
    Logfile log;
    log.open(&config);
    ClearWholeScreen();
    node* chosen = &definition;
    Import(chosen, drive, &config, log);
    if (log.errors != 0) throw std::runtime_error(std::string("the import of ") + drive + ": had errors");
    dos_reset();
}

void AppendArea(const std::string& fareas, const farearec& area) {
    std::FILE* file = std::fopen(fareas.c_str(), "ab");
    std::fwrite(&area, sizeof area, 1, file);
    std::fclose(file);
}

}  // namespace

farearec MakeArea(const std::string& name, const std::string& base, const std::string& dlpath, const std::string& label,
                  unsigned char flags) {
    // Zeroed first, so that fields not set below go to disk as zeros.
    farearec area{};
    cstringtop(area.name, name.c_str());
    cstringtop(area.filename, base.c_str());
    cstringtop(area.dlpath, dlpath.c_str());
    cstringtop(area.cdlabel, label.c_str());
    cstringtop(area.falocation, "C:\\FA\\");
    cstringtop(area.fixedtag, "None");
    area.flags = flags;
    return area;
}

TwoCdBbs::TwoCdBbs() {
    fs::create_directories(scratch.path() / "bbs" / "DATA");
    fs::create_directories(scratch.path() / "bbs" / "FA");
    WriteTGConfig(host("bbs/CONFIG.TG"), "C:\\DATA\\");
    WriteCd(scratch, "iso", "GAMES,Games for DOS\r\nUTILS,Utilities\r\n",
            {{"GAMES", {"CHESS.ZIP", "TETRIX.ZIP"}}, {"UTILS", {"PKZIP.EXE"}}});
    WriteCd(scratch, "F", "DOCS,Documents\r\nPICS,Pictures\r\n",
            {{"DOCS", {"README.TXT", "FAQ.TXT", "HOWTO.TXT"}}, {"PICS", {"SUNSET.GIF"}}});
    if (!MakeIso(scratch.path() / "iso", scratch.path() / "shareware.iso", "SHAREWARE95"))
        throw std::runtime_error("genisoimage failed");
    // The variables belong to the whole process until the destructor unsets them, so two of these
    // objects at once would overwrite each other's drives.
    setenv("PELMO_DRIVE_C", host("bbs").c_str(), 1);
    setenv("PELMO_DRIVE_E", host("shareware.iso").c_str(), 1);
    setenv("PELMO_DRIVE_F", host("F").c_str(), 1);
    dos_reset();

    config = ImportConfig();
    std::strcpy(config.tgconfig, "C:\\CONFIG.TG");
    config.runindex = 0;
    saveconfig();
    node definition = SynthDefinition(0);
    std::strcpy(definition.descfile, "FILES.BBS");
    // Must match the column at which FileLine starts the descriptions.
    definition.descpos = 14;
    definition.extdescpos = 14;
    ImportDrive('E', config, definition);
    AppendArea(host("bbs/DATA/FAREAS.DAT"), MakeArea("The sysop's own files", "OWN", "F:\\OWN\\", "", 0x02));
    scratch.write("bbs/FA/OWN.FA", "");
    scratch.write("bbs/FA/OWN.FAD", "");
    fs::create_directories(scratch.path() / "F" / "OWN");  // the area's folder, which /V opens
    ImportDrive('F', config, definition);
}

TwoCdBbs::~TwoCdBbs() {
    for (const char* variable : {"PELMO_DRIVE_C", "PELMO_DRIVE_E", "PELMO_DRIVE_F"}) unsetenv(variable);
    dos_reset();
}

std::string TwoCdBbs::host(const std::string& relative) const { return (scratch.path() / relative).string(); }

void TwoCdBbs::saveconfig() const {
    scratch.write("PELMO.CFG", std::string(reinterpret_cast<const char*>(&config), sizeof config));
}

namespace {

std::string ReadAll(std::FILE* file) {
    std::string text;
    // The child shares this file's offset after the fork: rewinding moves it to the start, and
    // reading to the end brings it back behind the last byte written.
    std::fflush(file);
    std::rewind(file);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    return text;
}

}  // namespace

DetachedRun::DetachedRun(const std::function<int(std::FILE* out, std::FILE* err)>& body)
    : out(std::tmpfile()), err(std::tmpfile()) {
    // Text still buffered here would be copied into the child and written a second time by its own
    // flush.
    std::fflush(nullptr);
    child = fork();
    if (child == 0) {
        setsid();
        // Unbuffered, so that errsofar sees the words while the child still runs.
        std::setvbuf(err, nullptr, _IONBF, 0);
        int status = body(out, err);
        // _exit does not flush the streams, so this must come first; it also skips the exit
        // handlers the child inherited from the test program.
        std::fflush(nullptr);
        _exit(status);
    }
}

DetachedRun::~DetachedRun() {
    if (child > 0) finish();
    std::fclose(out);
    std::fclose(err);
}

std::string DetachedRun::errsofar() const { return ReadAll(err); }

SwitchRun DetachedRun::finish() {
    int status = 0;
    waitpid(child, &status, 0);
    // Marks the child as collected, so the destructor does not wait for it again.
    child = -1;
    SwitchRun run;
    // A child ended by a signal gives 128 plus its number, as shells do: SIGABRT, 6 on Linux,
    // gives 134.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

SwitchRun RunDetached(const std::function<int(std::FILE* out, std::FILE* err)>& body) {
    return DetachedRun(body).finish();
}
