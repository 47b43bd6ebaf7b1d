/*
 * Copies the sample tree into a scratch folder and points the DOS drives at it. SampleSetup clears
 * all letters before mapping its own, so mappings from the caller's environment don't show
 * through. Its destructor clears all letters again and does not bring earlier mappings back.
 */
#include "support/sample.h"

#include <cstdlib>

#include "platform/dos/dosfs.h"

namespace fs = std::filesystem;

namespace {

struct sampledrive {
    char letter;
    const char* folder;
};
constexpr sampledrive sampledrives[] = {
    {'C', "bbs"},         {'E', "cd/comma"},   {'F', "cd/spaces"},
    {'G', "cd/nightowl"}, {'H', "cd/dirname"}, {'I', "cd/recursive"},
};

void UnmapAll() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) MapDrive(letter, "");
}

}  // namespace

// Goes up two folders from the fixtures: a/tests/fixtures gives a/examples.
fs::path ExamplesFolder() { return fs::path(PELMO_FIXTURES).parent_path().parent_path() / "examples"; }

void MapDrive(char letter, const std::string& folder) {
    std::string variable = std::string("PELMO_DRIVE_") + letter;
    if (folder.empty())
        unsetenv(variable.c_str());
    else
        setenv(variable.c_str(), folder.c_str(), 1);
    // Has to follow the change of the variable, for unmapping as well.
    dos_reset();
}

SampleSetup::SampleSetup() {
    fs::copy(ExamplesFolder(), scratch.path(), fs::copy_options::recursive);
    UnmapAll();
    for (const sampledrive& drive : sampledrives) MapDrive(drive.letter, (scratch.path() / drive.folder).string());
    fs::current_path(pelmo());
}

SampleSetup::~SampleSetup() {
    // Leaves the sample's folder while the scratch member still exists; members are destroyed
    // after this body.
    fs::current_path(scratch.path());
    UnmapAll();
}
