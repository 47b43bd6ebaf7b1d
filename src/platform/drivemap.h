// The drive letters of this system: PELMO_DRIVE_C ... PELMO_DRIVE_Z name
// the host folder of each drive, or a disc image file (.iso, .cue) that is
// read as the drive's CD; C: is the host's root "/" unless
// PELMO_DRIVE_C says otherwise. A: and B: are never drives.
#pragma once

#include <memory>
#include <string>

#include "platform/volume.h"

// The volume of drive number `drive` (0 = A:), null when it is no drive.
std::shared_ptr<volume> drive_volume(int drive);
// The canonical host folder of a folder drive, "" otherwise.
std::string drive_root(int drive);
// Forgets the map, so that the next question reads the environment again.
void drive_map_reset();
