/*
 * Builds a table of drives from environment variables on the first question and answers later ones
 * from it, until a reset makes the next question read the variables again.
 */
#include "platform/drivemap.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>

#include "platform/discimage.h"
#include "platform/dosfs.h"
#include "platform/hostvolume.h"

namespace {

struct drive_entry {
    // Set for folder drives only; a disc image fills just the volume.
    std::string root;
    std::shared_ptr<volume> files;
};

struct drive_map {
    bool known = false;
    std::array<drive_entry, drivecount> drives;
};

drive_map& map() {
    static drive_map theone;
    return theone;
}

// What the variable names: a folder of this system, or a disc image file.
// The entry stays empty when it names nothing that exists.
drive_entry entry_for(const std::string& setting) {
    drive_entry entry;
    std::string canonical = host_canonical(setting);
    struct stat status;
    if (canonical.empty() || ::stat(canonical.c_str(), &status) != 0) return entry;
    // Of regular files, only those with a disc image name are taken.
    if (S_ISREG(status.st_mode) && disc_image_name(canonical)) {
        entry.files = disc_image_volume(canonical);
        return entry;
    }
    if (!S_ISDIR(status.st_mode)) return entry;
    entry.root = canonical;
    entry.files = std::make_shared<host_folder_volume>(canonical, true);
    return entry;
}

void read_map() {
    drive_map& drives = map();
    // Starts at 2, which gives 'C', so A: and B: keep their empty entries.
    for (int drive = 2; drive < drivecount; ++drive) {
        std::string variable = std::string("PELMO_DRIVE_") + static_cast<char>('A' + drive);
        const char* setting = std::getenv(variable.c_str());
        // Only an unset variable gives C: the host's root; one set to an empty string leaves C:
        // without a drive.
        if (setting == nullptr && drive == 2) setting = "/";
        drives.drives[drive] = (setting == nullptr || *setting == '\0') ? drive_entry{} : entry_for(setting);
    }
    drives.known = true;
}

// Null only for a number out of range; a letter without a drive gives an empty entry.
const drive_entry* entry_of(int drive) {
    if (drive < 0 || drive >= drivecount) return nullptr;
    if (!map().known) read_map();
    return &map().drives[drive];
}

}  // namespace

std::shared_ptr<volume> drive_volume(int drive) {
    const drive_entry* entry = entry_of(drive);
    return entry == nullptr ? nullptr : entry->files;
}

std::string drive_root(int drive) {
    const drive_entry* entry = entry_of(drive);
    return entry == nullptr ? "" : entry->root;
}

// Also sets known back to false. A volume handed out earlier lives on while its caller holds the
// shared pointer.
void drive_map_reset() { map() = drive_map{}; }
