// The bundled sample (examples/) in a scratch copy: drive C: is its BBS
// folder (C:\TG with CONFIG.TG, C:\PELMO with PELMO.CFG and CDDEFS.CFG),
// drives E: to I: its five CDs, and the current directory is C:\PELMO. No
// other drive letter is mapped while it lives.
#pragma once

#include <filesystem>
#include <string>

#include "support/scratch.h"

class SampleSetup {
public:
    SampleSetup();
    ~SampleSetup();
    SampleSetup(const SampleSetup&) = delete;
    SampleSetup& operator=(const SampleSetup&) = delete;

    const std::filesystem::path& root() const { return scratch.path(); }
    std::filesystem::path bbs() const { return scratch.path() / "bbs"; }
    std::filesystem::path pelmo() const { return bbs() / "PELMO"; }
    std::filesystem::path tg() const { return bbs() / "TG"; }

private:
    ScratchDir scratch;
};

// The folder of the bundled sample in the source tree.
std::filesystem::path ExamplesFolder();
// Maps drive `letter` to `folder`, or unmaps it for an empty folder.
void MapDrive(char letter, const std::string& folder);
