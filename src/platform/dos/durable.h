// Replacing a file so that it is, at every moment, either the old file or
// the new one whole: the new bytes go to a file of their own in the same
// folder and reach the disk first, then a rename puts them in place and the
// folder's entries are made to reach the disk too. Paths are DOS paths.
#pragma once

#include <string>

// Writes `bytes` as the whole content of `path` (created, or emptied
// first) and makes them reach the disk before it returns. The file gets
// the permission bits of `like` when that file exists. False on any
// failure; a file half written is left for the caller to remove.
bool dos_write_synced(const char* path, const std::string& bytes, const char* like);

// Makes `linkname` a second name of the existing file `existing`, in
// place of any file of that name; where the file system cannot link, a
// copy synced to the disk. False when neither could be made.
bool dos_link_or_copy(const char* existing, const char* linkname);

// Renames `from` over `to` in one step (`to` need not exist).
bool dos_rename_over(const char* from, const char* to);

// Makes the entries of the folder (a rename, a new name) reach the disk.
bool dos_sync_folder(const char* folder);

// The file systems written since the last dos_sync_written: every file
// opened for writing through the DOS services notes its own, and others
// (the log, written as a stream) are noted by their DOS path.
void dos_note_written(const char* path);
// The same for a file whose host path is known.
void dos_note_written_host(const std::string& hostpath);
// Makes everything written to the noted file systems reach the disk, one
// syncfs each, and forgets them. Empty when all were synced, else the
// system's reason for the first that was not.
std::string dos_sync_written();
