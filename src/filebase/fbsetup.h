// What the file-base switches (/L, /V, /R) start from: the settings of
// PELMO.CFG in the current folder, Telegard's data path and the run lock
// on it.
#pragma once

#include <cstdio>
#include <string>

#include "core/records.h"
#include "filebase/fareas.h"
#include "platform/dos/runlock.h"

struct FileBaseSetup {
    genconfigstruct config{};
    std::string datapath;  // "C:\TG\DATA\"
    std::string fareas;    // the data path and FAREAS.DAT
    RunLock lock;
};

// Reads the settings, finds the data path and takes the lock. Returns -1
// when ready, else the exit status, with the reason written on err. A
// shared lock that cannot be made (a folder that cannot be written, or
// none at all) does not stop a reader: nothing can write there either.
int OpenFileBase(FileBaseSetup& setup, RunLock::Kind kind, std::FILE* err);

// Reads FAREAS.DAT. Returns -1 when read (a missing file is an empty
// image, noted on err when `notemissing`), else the exit status, with the
// reason on err.
int ReadFileBase(const FileBaseSetup& setup, FareasImage& image, bool notemissing, std::FILE* err);
