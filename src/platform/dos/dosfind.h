// Directory search by pattern and attribute, as DOS's find first and find
// next: the entries of a folder under the names DOS shows for them.
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <cstdint>
#include <memory>

enum : unsigned char {
    FA_RDONLY = 0x01,
    FA_HIDDEN = 0x02,
    FA_SYSTEM = 0x04,
    FA_LABEL = 0x08,
    FA_DIREC = 0x10,
    FA_ARCH = 0x20,
    // Not a DOS attribute: the search gives names and the directory bit
    // only, size, time and FA_RDONLY left at 0. A walk of a CD's tree wants
    // no more, and the size and time cost a stat of every file on the CD.
    FA_NAMESONLY = 0x80,
    // Not a DOS attribute either: only real folders, plain files and links
    // passed over before their names are shaped. A walk of a CD's tree
    // looks for folders among a hundred thousand files, and follows no
    // link.
    FA_FOLDERSONLY = 0x40,
};

struct dos_search;  // the state of one search, owned by the ffblk

struct dos_ffblk {
    char name[13];         // 8.3, upper case, as DOS reports it
    unsigned char attrib;  // FA_* bits
    uint32_t size;
    int32_t time;       // modification time, seconds since 1970
    bool link = false;  // a symbolic link: a tree walk must not follow it
    std::shared_ptr<dos_search> search;
};

// DOS semantics: plain files always match; FA_DIREC adds directories,
// FA_HIDDEN / FA_SYSTEM add such entries (hidden: names that begin with
// "."); FA_LABEL alone finds the volume label only, in a drive's root. The
// pattern's last component is a DOS wildcard (*.*, DIR?), matched as DOS
// does in 8 + 3 places. A host folder's entries come in the order of the
// names DOS shows, a name DOS could not hold (longer than 8.3, spaces) by
// its alias (dosname.h); names that DOS cannot open even so (characters
// it refuses) are passed over, as are "." and ".."; a link that leads out
// of the drive is passed over too.
// Return 0 when an entry was found, -1 when there is none (more).
int dos_findfirst(const char* pattern, dos_ffblk* block, int attrib);
int dos_findnext(dos_ffblk* block);
