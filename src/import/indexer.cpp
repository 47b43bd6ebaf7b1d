#include "import/indexer.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tgfunc.h"
#include "platform/dosfs.h"
#include "platform/process.h"
#include "ui/tslice.h"

namespace {

constexpr uint32_t farearecsize = sizeof(farearec);
// Room for this many more areas when the index limit is raised.
constexpr long limitheadroom = 20;

bool UnderOs2() {
    int16_t os = get_os();
    return os == 1 || os == 6;
}

long AreaCount(const std::string& fareas) {
    uint32_t size = 0;
    int32_t mtime = 0;
    if (!dos_file_info(fareas.c_str(), &size, &mtime)) return 0;
    return static_cast<long>(size / farearecsize);
}

// A program that cannot be started is passed over without a message: the
// import is done either way, and the screen belongs to the shell by now.
void RunIndexer(const std::string& program, const std::vector<std::string>& arguments) {
    std::string standin = indexer_standin();
    process_run(standin.empty() ? program.c_str() : standin.c_str(), arguments);
}

}  // namespace

void IndexBuild(genconfigstruct* config) {
    int olddrive = dos_getdisk();
    char olddir[4096] = {};
    bool havedir = dos_getcwd(olddir, sizeof olddir);

    const char* name = UnderOs2() ? "INDEX2.EXE" : "INDEX.EXE";
    int16_t otherlimit = 0;
    int16_t filelimit = 0;
    GetTGAreaLimits(config->tgconfig, &otherlimit, &filelimit);
    // The areas are counted before the folder changes, as the import wrote
    // them, and the indexer is started by its bare name after it: so a
    // CONFIG.TG named relative to the current folder works as well as an
    // absolute one.
    long areas = AreaCount(GetTGDataPath(config->tgconfig) + "FAREAS.DAT");

    char drive[3] = {};
    char dir[66] = {};
    dos_fnsplit(config->tgconfig, drive, dir, nullptr, nullptr);
    if (drive[0] != '\0') dos_setdisk(std::toupper(static_cast<unsigned char>(drive[0])) - 'A');
    if (dir[0] != '\0') dos_chdir((std::string(drive) + dir).c_str());

    if (areas > filelimit)
        RunIndexer(name, {name, "LIMITS", std::to_string(otherlimit), std::to_string(areas + limitheadroom)});
    RunIndexer(name, {name, "BUILD", "FILES"});

    if (olddrive >= 0) dos_setdisk(olddrive);
    if (havedir) dos_chdir(olddir);
}
