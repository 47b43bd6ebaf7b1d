// DOS drives for one test: folders of a scratch directory mapped to drive
// letters through PELMO_DRIVE_*, forgotten again when the test ends.
#pragma once

#include <string>
#include <vector>

#include "support/scratch.h"

class ScratchDrives : public ScratchDir {
public:
    ScratchDrives() = default;
    ~ScratchDrives();

    // Makes the folder (relative to the scratch directory) and maps the
    // drive letter to it.
    void map(char letter, const std::string& relative);
    // The host path of a file below the scratch directory.
    std::string host(const std::string& relative) const;

private:
    std::vector<std::string> variables;
};
