// DOS paths on the drives: where they lie on the host, and the names by
// which DOS reaches them.
//
// A DOS path is "X:\DIR\FILE.EXT" (backslashes; "/" is accepted as well).
// A path without a drive letter is a host path, relative to the current
// directory unless absolute. ".." never climbs above a drive's root.
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <string>
#include <vector>

// The host path of an existing file or folder, each component found
// case-insensitively (exact name first), by the alias DOS shows for it, or
// by its 8.3 cut; empty when it does not exist or its drive is not mapped.
std::string dos_host_path(const char* path);
// The host path at which a file of this name is to be created: the folder
// must exist; an existing file of another case is reused, otherwise the
// name is taken as spelled. Empty when the folder does not exist.
std::string dos_host_path_for_create(const char* path);

// An existing path on a drive as a DOS program opens it: each component as
// the path gives it where DOS can open that, else the alias the drive
// shows (E:\WIN95_UTILITIES\ becomes E:\WIN95_~1\); a closing backslash
// stays. Empty when the path is not found on a drive, or when a name on it
// is one that DOS cannot open by any name (a character DOS refuses).
std::string dos_reached_path(const char* path);
// The name of the path's last component as the drive holds it (the long
// name behind an alias); empty when the path is not found.
std::string dos_real_name(const char* path);

// The host names of the other entries of the path's folder that the
// emulator shows by the same DOS name as the path's last component
// (DOSBox-X for names that differ in case alone; either emulator for two
// aliases it numbers alike): a DOS program may get either file. Empty when
// none does, or the path is not found.
std::vector<std::string> dos_names_shared(const char* path);

// Splits a DOS path into drive ("C:"), directory (with its leading and
// closing backslash), name (up to 8 characters) and extension (with its
// dot, up to 3 characters); any of the out-parameters may be null. Buffers
// as DOS sizes them: drive 3, dir 66, name 9, ext 5.
void dos_fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);
