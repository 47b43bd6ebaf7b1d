// The drives of a DOSBox configuration: the mount and imgmount lines of its
// [autoexec] section, read the way DOSBox's own shell reads them, so that a
// sysop who runs the BBS inside DOSBox points PELMO at that file instead of
// copying every drive into PELMO_DRIVE_x.
#pragma once

#include <array>
#include <istream>
#include <optional>
#include <set>
#include <string>
#include <vector>

enum class mount_kind { folder, cdfolder, image };

struct dosbox_mount {
    std::string path;  // absolute host path: a folder, or the drive's first image
    mount_kind kind = mount_kind::folder;
    std::string label;   // -label, for a folder drive; "" when none was given
    std::string source;  // the file and line it came from, for notes
};

// What one autoexec line says about the drives.
struct autoexec_line {
    int drive = -1;                     // 0 = A:; -1 when the line names no drive
    std::optional<dosbox_mount> mount;  // the drive's mount; empty with a drive: unmounted
    std::string note;                   // why the line cannot be used, or what it depends on
};

// Where relative paths and "~" lead: DOSBox resolves them from the folder
// it was started in, which for PELMO is its own current folder.
struct path_base {
    std::string startfolder;
    std::string home;
};

// Reads one line of an [autoexec] section. Lines that are no mount or
// imgmount (comments, other commands) give no drive and no note.
autoexec_line read_autoexec_line(const std::string& line, const path_base& base);

struct dosbox_drives {
    std::array<std::optional<dosbox_mount>, 26> drives;
    // For a drive whose last line could not be used: why (the drive is then
    // listed, but cannot be read).
    std::array<std::string, 26> unusable;
    // "* " notes for the log, each naming the file and line.
    std::vector<std::string> notes;
};

// Reads the [autoexec] section of one configuration into `into`; a drive
// mounted again replaces the earlier mount. `name` is the file's name for
// the notes.
void read_dosbox_config(std::istream& in, const std::string& name, const path_base& base, dosbox_drives& into);

// The sections a configuration has, by their names in lower case without
// the brackets ("autoexec", "pc98", "ide, primary").
std::set<std::string> dosbox_config_sections(std::istream& in);

// The files PELMO_DOSBOX_CONF names, separated by ":" as a search list is,
// later ones winning; empty when it is unset.
std::vector<std::string> dosbox_config_files();
// Why one of those files cannot be read ("PELMO_DOSBOX_CONF: <file>:
// <reason>": missing, unreadable, a folder, a FIFO, a loop of symbolic
// links); "" when all can. A switch that maps drives stops on it before it
// writes anything: drives guessed without the BBS's configuration would
// point every later message at the wrong cause.
std::string dosbox_config_problem();
// Why one file cannot be read, "" when it can.
std::string dosbox_config_file_problem(const std::string& file);
// The drives of those files, with a note for each that cannot be read.
dosbox_drives read_dosbox_drives(const path_base& base);
