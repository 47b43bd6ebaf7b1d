// The real DOSBox (Debian's dosbox) for tests. RunInDosbox runs it
// headless: drive C: is
// a scratch folder, the CD is mounted by the given command, a batch file
// of the given lines runs, and what it wrote to C:\OUT.TXT comes back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// `mount` is a DOSBox command such as "mount e /cd -t cdrom" or
// "imgmount e /cd.iso -t iso". Ends DOSBox after a minute at the latest;
// "" when it wrote nothing.
std::string RunInDosbox(const std::string& mount, const std::vector<std::string>& batch);

// Whether DOSBox can be run here; tests that need it skip with a message
// otherwise.
bool DosboxInstalled();

// Assembles with nasm a DOS program that appends its command tail and CR
// LF to INDEXRUN.TXT in the current folder, and writes it to `program`: it
// stands for INDEX.EXE, so that a test sees what INDEX.EXE was given and
// that it ran inside DOSBox. False when nasm failed.
bool AssembleIndexStandIn(const std::filesystem::path& program);
