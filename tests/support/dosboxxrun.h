// DOSBox-X's own code for tests: support/dosboxx/dosbox-x, a small
// "dosbox-x" command that hands its configuration, mounts and commands to
// the npm package emulators (DOSBox-X compiled to WebAssembly) under Node.
// scripts/deps.sh installs Node.js and the package.
#pragma once

#include <string>
#include <vector>

// The command, to be given as PELMO_DOSBOX.
std::string DosboxXCommand();

// Whether Node.js and the package are there. Under CI a test that needs
// them fails without them (REQUIRE_DOSBOXX); elsewhere it skips.
bool DosboxXInstalled();

#define REQUIRE_DOSBOXX()                                                                                          \
    do {                                                                                                           \
        if (DosboxXInstalled()) break;                                                                             \
        if (std::getenv("CI") != nullptr) FAIL() << "DOSBox-X for the tests is missing: run scripts/deps.sh test"; \
        GTEST_SKIP() << "DOSBox-X for the tests (node, emulators) is not installed: skipped";                      \
    } while (false)

// Mounts `cdfolder` as E: by `mountoptions` (" -t cdrom"), runs the batch
// lines as the shell's commands and gives back the lines the shell printed
// that start with `mark`, each once.
std::vector<std::string> RunInDosboxX(const std::string& cdfolder, const std::string& mountoptions,
                                      const std::vector<std::string>& batch, const std::string& mark);
