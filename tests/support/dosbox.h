// The real DOSBox for tests: a tiny DOS program standing for INDEX.EXE,
// and checks run inside DOSBox, each run headless and bounded in time.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Whether DOSBox can be run here; tests that need it skip with a message
// otherwise.
bool DosboxInstalled();

// Assembles with nasm a DOS program that appends its command tail and CR
// LF to INDEXRUN.TXT in the current folder, and writes it to `program`.
// False when nasm failed.
bool AssembleIndexStandIn(const std::filesystem::path& program);

// Runs DOSBox with `commands` (mounts first), then a batch file of
// "IF EXIST path ECHO OK path" lines for `paths`, in a folder mounted as
// Y:; returns the lines the batch file wrote. The redirection makes its
// output file even when no test holds, so the content is what counts.
std::vector<std::string> ExistingInDosbox(const std::vector<std::string>& commands,
                                          const std::vector<std::string>& paths);
