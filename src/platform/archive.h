// The description an archive carries inside itself: its FILE_ID.DIZ (or,
// in older archives, DESC.SDI), read with libarchive from a file on a
// drive.
#pragma once

#include <cstddef>
#include <string>

// At most this much is read from one archive, in all: what its format
// gives while the member is looked for and the member's own bytes. An
// archive that claims or inflates to more is cut there.
inline constexpr std::size_t archivereadlimit = 1 << 20;

struct archive_description {
    // unsupported: every entry lists, but the member is packed by a method
    // libarchive does not unpack (LHarc's -lh1-) or encrypted: the archive
    // is sound, its description out of reach.
    enum { none, found, failed, unsupported } outcome = none;
    // The member's bytes as stored (found), at most `limit` of them.
    std::string text;
    // What libarchive said (failed, unsupported).
    std::string error;
};

// Looks in the file at the DOS path for the first member of the
// archive's root named FILE_ID.DIZ (in any case), else for DESC.SDI, and
// reads at most `limit` bytes of it. A file that is no archive libarchive
// knows, or whose member is not found within the read limit, gives none; an
// archive that is broken or truncated on the way gives failed; a member
// that cannot be unpacked in a sound archive gives unsupported.
// The file is opened once.
archive_description read_archive_description(const char* path, std::size_t limit);

// The same for a host file opened for reading (a regular file's
// descriptor at its start, left open, of `size` bytes as it was opened),
// on whichever thread: nothing of the DOS layer is asked.
archive_description read_archive_description(int descriptor, int64_t size, std::size_t limit);

// The same over bytes in memory (the fuzz target's way in).
archive_description read_archive_description(const void* data, std::size_t size, std::size_t limit);
