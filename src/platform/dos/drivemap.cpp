/*
 * Builds the table that gives each drive letter its volume, and answers questions about it. The
 * table is read at the first question, from the PELMO_DRIVE_ variables and the DOSBox
 * configuration, and then kept until drive_map_reset empties it. A setting that cannot be used
 * leaves its drive without a volume but with a problem text. Reading the table also sets the DOS
 * naming rule, which is state shared with the code that lists folders.
 */
#include "platform/dos/drivemap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/disc/discimage.h"
#include "platform/disc/discreaders.h"
#include "platform/dos/dosemulator.h"
#include "platform/volume/hostpath.h"
#include "platform/volume/hostvolume.h"

namespace {

// A folder drive whose DOSBox mount gives it a CD label (-label).
class labelled_folder_volume : public host_folder_volume {
public:
    // Listing and reading stay those of the plain folder volume; only the label differs.
    labelled_folder_volume(std::string folder, std::string label)
        : host_folder_volume(std::move(folder), true), given(std::move(label)) {}
    std::string label() override { return given; }

private:
    std::string given;
};

// Null files mean the drive leads nowhere: with a problem text it was set but cannot be used,
// without one it is simply not mapped. The root is filled for folders only, so a disc image has
// files and an empty root.
struct drive_entry {
    std::string root;
    std::shared_ptr<volume> files;
    std::string problem;
    drive_mount mount;
};

struct drive_map {
    bool known = false;
    std::array<drive_entry, drivecount> drives;
    std::vector<std::string> notes;
};

// Built at the first call, so it does not depend on the order in which other static objects are
// set up.
drive_map& map() {
    static drive_map theone;
    return theone;
}

std::string drive_name(int drive) { return std::string(1, static_cast<char>('A' + drive)) + ":"; }

// What a setting names: a folder of this system, or a disc image file or
// CD-ROM device, known by its content. The entry names its problem when it
// cannot be used.
drive_entry entry_for(const std::string& setting, mount_kind kind, const std::string& label) {
    drive_entry entry;
    std::string canonical = host_canonical(setting);
    struct stat status;
    if (canonical.empty() || ::stat(canonical.c_str(), &status) != 0) {
        entry.problem = setting + " does not exist";
        return entry;
    }
    if (S_ISDIR(status.st_mode)) {
        // Reading lists the folder and the execute bit lets its entries be reached; a drive needs
        // both.
        if (::access(canonical.c_str(), R_OK | X_OK) != 0) {
            entry.problem = "the folder " + canonical + " cannot be read: " + std::strerror(errno);
            return entry;
        }
        entry.root = canonical;
        entry.files = label.empty() ? std::make_shared<host_folder_volume>(canonical, true)
                                    : std::make_shared<labelled_folder_volume>(canonical, label);
        // The 0 is a placeholder for the drive number, which read_map fills in. A folder mounted
        // as an image is recorded as a folder, since that is what was found.
        entry.mount = {0, canonical, kind == mount_kind::image ? mount_kind::folder : kind, label};
        return entry;
    }
    std::string looks;
    if (sniff_image(canonical, looks) == image_kind::unknown) {
        std::string problem = not_an_image(looks);
        // A problem that begins with "cannot open" is taken as it is; others get the path put in
        // front.
        entry.problem = problem.rfind("cannot open", 0) == 0 ? problem : canonical + ": " + problem;
        return entry;
    }
    entry.files = disc_image_volume(canonical);
    entry.mount = {0, disc_data_file(canonical), mount_kind::image, ""};
    return entry;
}

// Does nothing for an entry without a problem, so read_map can call it after every attempt.
void add_problem_note(drive_map& drives, int drive, const std::string& source) {
    const std::string& problem = drives.drives[drive].problem;
    if (!problem.empty())
        drives.notes.push_back("Drive " + drive_name(drive) + " (" + source + ") cannot be used: " + problem);
}

path_base start_base() {
    char folder[4096] = {};
    const char* home = std::getenv("HOME");
    return {::getcwd(folder, sizeof folder) != nullptr ? folder : "/", home != nullptr ? home : "/"};
}

// The first source that speaks for a drive wins: its variable, then a DOSBox mount, then the
// configuration's reason why it is unusable, then the default. Drives 0 and 1 (A: and B:) are not
// looked at and stay unmapped.
void read_map() {
    drive_map& drives = map();
    dosbox_drives configured = read_dosbox_drives(start_base());
    drives.notes = configured.notes;
    // The emulator's naming before any folder of a drive is listed.
    emulator_choice emulator = choose_dos_emulator();
    set_dos_naming_rule(emulator.rule);
    if (!emulator.note.empty()) drives.notes.insert(drives.notes.begin(), emulator.note);
    for (int drive = 2; drive < drivecount; ++drive) {
        std::string variable = std::string("PELMO_DRIVE_") + static_cast<char>('A' + drive);
        const char* setting = std::getenv(variable.c_str());
        drive_entry& entry = drives.drives[drive];
        const auto& mount = configured.drives[static_cast<std::size_t>(drive)];
        if (setting != nullptr) {
            // A variable set to nothing unmaps the drive, even one that DOSBox mounts; an unset
            // variable leaves the choice to the configuration.
            entry = *setting == '\0' ? drive_entry{} : entry_for(setting, mount_kind::folder, "");
            add_problem_note(drives, drive, variable + "=" + setting);
            // Telegard runs in that DOSBox: paths on a drive it does not
            // mount lead nowhere for it.
            if (*setting != '\0' && !mount && dosbox_configuration_known())
                drives.notes.push_back("Drive " + drive_name(drive) + " (" + variable +
                                       ") is not mounted by the BBS's DOSBox configuration: Telegard will not reach "
                                       "it");
        } else if (mount) {
            entry = entry_for(mount->path, mount->kind, mount->label);
            add_problem_note(drives, drive, mount->source);
        } else if (!configured.unusable[static_cast<std::size_t>(drive)].empty()) {
            entry = drive_entry{};
            // The reason is kept for drive_problem; no note is added here.
            entry.problem = configured.unusable[static_cast<std::size_t>(drive)];
        } else {
            // With nothing said about it, C: is the host's whole tree; other letters stay
            // unmapped.
            entry = drive == 2 ? entry_for("/", mount_kind::folder, "") : drive_entry{};
        }
        entry.mount.drive = drive;
    }
    drives.known = true;
}

// Null only for a number out of range. The pointer leads into the shared table, so a reset changes
// what it shows.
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

std::string drive_problem(int drive) {
    const drive_entry* entry = entry_of(drive);
    return entry == nullptr ? "" : entry->problem;
}

std::vector<std::string> drive_map_notes() {
    if (!map().known) read_map();
    return map().notes;
}

bool dosbox_configuration_known() { return !dosbox_config_files().empty(); }

std::vector<drive_mount> drive_mounts() {
    std::vector<drive_mount> mounts;
    for (int drive = 0; drive < drivecount; ++drive) {
        const drive_entry* entry = entry_of(drive);
        // Never null here, as the loop stays in range; drives without a usable volume are left
        // out.
        if (entry->files != nullptr) mounts.push_back(entry->mount);
    }
    return mounts;
}

// Volumes already handed out live on as long as their callers hold them; the next question reads
// the settings afresh.
void drive_map_reset() {
    map() = drive_map{};
    set_dos_naming_rule(dos_naming::dosbox);  // chosen again with the map
}
