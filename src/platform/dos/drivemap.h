// The drive letters of this system. A DOSBox configuration named by
// PELMO_DOSBOX_CONF gives the drives its [autoexec] section mounts;
// PELMO_DRIVE_C ... PELMO_DRIVE_Z name the host folder of a drive, or a
// disc image or CD-ROM device read as the drive's CD, and win over the
// configuration. C: is the host's root "/" unless one of them says
// otherwise. A: and B: are never drives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dosboxconf.h"
class volume;

inline constexpr int drivecount = 26;  // 0 = A: ... 25 = Z:

// The volume of drive number `drive` (0 = A:), null when it is no drive or
// cannot be used.
std::shared_ptr<volume> drive_volume(int drive);
// The canonical host folder of a folder drive, "" otherwise.
std::string drive_root(int drive);
// Why a drive that the set-up names cannot be used (a missing folder, an
// unreadable file, a file that is no CD image, a floppy mount); "" for a
// usable drive and for a letter that names nothing.
std::string drive_problem(int drive);
// The set-up's notes for the log, in order: lines of the DOSBox
// configuration that depend on the current folder or cannot be used, and
// every drive that cannot be used, with the reason.
std::vector<std::string> drive_map_notes();
// Whether a DOSBox configuration is known (PELMO_DOSBOX_CONF is set).
bool dosbox_configuration_known();

// A usable drive as DOSBox is to mount it.
struct drive_mount {
    int drive = 0;         // 0 = A:
    std::string hostpath;  // the folder, or the image file
    mount_kind kind = mount_kind::folder;
    std::string label;  // "" when the drive has no label of its own
};
std::vector<drive_mount> drive_mounts();

// Forgets the map, so that the next question reads the environment again.
void drive_map_reset();
