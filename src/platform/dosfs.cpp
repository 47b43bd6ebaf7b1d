/*
 * Clears the drive map and the folders other modules remember, each through its owner.
 */
#include "platform/dosfs.h"

#include "platform/dosdrive.h"
#include "platform/dosfile.h"
#include "platform/drivemap.h"
#include "platform/foldercache.h"

void dos_reset() {
    drive_map_reset();
    host_folders().clear();
    dos_forget_file_folder();
    dos_forget_drive_folders();
}
