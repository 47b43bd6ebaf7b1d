// The drive letters and the current drive and directory, as DOS has them:
// drives map to host folders or disc images (PELMO_DRIVE_C ...
// PELMO_DRIVE_Z).
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <cstddef>
#include <string>

#include "platform/dos/drivemap.h"

// Whether drive letter number `drive` (0 = A:) is mapped and its folder (or
// disc image) exists. A: and B: are never drives.
bool dos_drive_exists(int drive);
// Whether the drive's folder lies on a network file system.
bool dos_drive_is_network(int drive);

// The current drive (0 = A:): the mapped drive whose folder holds the
// current directory, the deepest match; -1 when none does.
int dos_getdisk();
// Makes `drive` current (its current directory becomes its root unless it
// was current before). Returns false for a drive that does not exist.
bool dos_setdisk(int drive);
// The current directory as a DOS path ("C:\TG", the folders' names as the
// host spells them), or the host path when the current directory lies on
// no drive. False when it does not fit in `size` - 1 characters.
bool dos_getcwd(char* buffer, std::size_t size);
// Whether the current directory still exists and can be read: false when
// it was deleted (before the start or while the program runs).
bool dos_current_folder_usable();
// Changes the current directory (a DOS or host path; a path without a
// drive letter is a host path, so give the drive with the folder).
bool dos_chdir(const char* path);

// The volume label of a drive, "" when it has none (at most 11 characters).
std::string dos_volume_label(int drive);

// The first problem met on the drive since the last call, "" when none: a
// disc image drive names what is broken in the image, a drive that cannot
// be used why (the caller logs it).
std::string dos_drive_error(int drive);
// Why a drive can no longer be read (the CD taken out, its folder removed
// or unreadable, its image or device failing), asked past every cached
// listing; "" while it can be.
std::string dos_drive_root_unreadable(int drive);

// Forgets the current folder remembered for each drive.
void dos_forget_drive_folders();
