// What stands for the DOS file services on this system: drive letters that
// map to host folders (PELMO_DRIVE_C ... PELMO_DRIVE_Z), DOS paths resolved
// case-insensitively on them, directory search by pattern and attribute,
// the current drive and directory, and the streams the program reads and
// writes. Everything above this layer speaks DOS paths only.
#pragma once

#include "platform/dosdrive.h"
#include "platform/dosfile.h"
#include "platform/dosfind.h"
#include "platform/dosname.h"
#include "platform/dospath.h"
#include "platform/foldercache.h"

// The drive map is read from the environment when first needed. Forgets it
// and every cached folder listing, so that the next lookup reads the
// environment and the folders afresh (tests change both between cases).
void dos_reset();

// One step of work over the drives (an import's area): while it lives,
// each folder is looked at once for changes made from outside, and what
// changes between two steps is seen by the next.
class DosStep {
public:
    DosStep() : inner(host_folders()) {}

private:
    folder_cache::step inner;
};
