// The DOS room (platform/dos): the DOS services the rooms above call,
// through this header alone (its parts, dosdrive, dospath, dosfind,
// dosfileinfo, dostextinput and dosfile, open only through it), and under
// them the location of a DOS path on the volumes, the drive map, the
// DOSBox configuration reader, durable replacement and the run lock
// (drivemap.h, dosboxconf.h, durable.h and runlock.h are meant for the
// rooms above too). It uses the disc, volume and text rooms.
//
// What stands for the DOS file services on this system: drive letters that
// map to host folders, disc images or CD-ROM drives (PELMO_DRIVE_C ...
// PELMO_DRIVE_Z, or the mounts of a DOSBox configuration), DOS paths
// resolved case-insensitively on them, directory search by pattern and
// attribute, the current drive and directory, the sizes and times of
// files, DOS text input, and binary files read and written. Everything
// above this layer speaks DOS paths only.
#pragma once

#define PELMO_DOS_SERVICES
#include "platform/dos/dosdrive.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/dosfileinfo.h"
#include "platform/dos/dosfind.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dostextinput.h"

// The drive map is read from the environment when first needed. Forgets it
// (and with it the drives' volumes), every cached folder listing, the
// folder the file services asked about last and the current folder
// remembered for each drive, so that the next lookup reads the environment
// and the folders afresh (tests change both between cases).
void dos_reset();

// One step of work over the drives (an import's area): while it lives,
// each folder is looked at once for changes made from outside, and what
// changes between two steps is seen by the next.
class DosStep {
public:
    DosStep();
    ~DosStep();
    DosStep(const DosStep&) = delete;
    DosStep& operator=(const DosStep&) = delete;

private:
    bool outer;  // whether a step was under way when this one began
};
