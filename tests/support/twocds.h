// A BBS with two CDs imported, for the file-base switches: drive C: holds
// CONFIG.TG, the data folder C:\DATA\ and the FA folder C:\FA\; E: is an
// ISO image labelled SHAREWARE95 (areas GAMES and UTILS), F: a CD kept as
// a folder, without a label (areas DOCS and PICS). Between the two imports
// the sysop made an area of his own on F: (base name OWN, flags without
// the CD-ROM mark). PELMO.CFG and the log are in the current directory,
// the scratch directory's root.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "core/records.h"
#include "support/scratch.h"

class TwoCdBbs {
public:
    TwoCdBbs();
    ~TwoCdBbs();
    TwoCdBbs(const TwoCdBbs&) = delete;
    TwoCdBbs& operator=(const TwoCdBbs&) = delete;

    // The host path of something below the scratch directory.
    std::string host(const std::string& relative) const;
    std::string read(const std::string& relative) const { return scratch.read(relative); }
    void write(const std::string& relative, const std::string& bytes) const { scratch.write(relative, bytes); }
    // FAREAS.DAT's records, in order.
    std::string fareas() const { return read("bbs/DATA/FAREAS.DAT"); }
    std::string record(std::size_t index) const { return fareas().substr(index * sizeof(farearec), sizeof(farearec)); }
    // Writes PELMO.CFG from `config`.
    void saveconfig() const;

    genconfigstruct config{};

private:
    ScratchDir scratch;
};

// A hand-made area record: flags as given, strings as given, FA folder C:\FA\.
farearec MakeArea(const std::string& name, const std::string& base, const std::string& dlpath, const std::string& label,
                  unsigned char flags);

// What one run of a switch gave.
struct SwitchRun {
    int status = -1;
    std::string out, err;
};
// A switch running in a child process of its own session, without a
// controlling terminal.
class DetachedRun {
public:
    explicit DetachedRun(const std::function<int(std::FILE* out, std::FILE* err)>& body);
    ~DetachedRun();
    DetachedRun(const DetachedRun&) = delete;
    DetachedRun& operator=(const DetachedRun&) = delete;

    // What it wrote on err so far.
    std::string errsofar() const;
    // Waits for its end; its exit status and output.
    SwitchRun finish();

private:
    std::FILE* out;
    std::FILE* err;
    int child = -1;
};

// Runs `body` as a DetachedRun to its end.
SwitchRun RunDetached(const std::function<int(std::FILE* out, std::FILE* err)>& body);
