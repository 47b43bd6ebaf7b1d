/*
 * Maps drive letters to scratch folders through environment variables, remembered in a list so
 * that the destructor can unset them. Both changes end in dos_reset, which has to come after the
 * variables are altered.
 */
#include "support/drives.h"

#include <cstdlib>
#include <filesystem>

#include "platform/dos/dosfs.h"

ScratchDrives::~ScratchDrives() {
    for (const std::string& variable : variables) unsetenv(variable.c_str());
    dos_reset();
}

void ScratchDrives::map(char letter, const std::string& relative) {
    std::filesystem::create_directories(path() / relative);
    std::string variable = std::string("PELMO_DRIVE_") + letter;
    setenv(variable.c_str(), host(relative).c_str(), 1);
    variables.push_back(variable);
    dos_reset();
}

std::string ScratchDrives::host(const std::string& relative) const { return (path() / relative).string(); }
