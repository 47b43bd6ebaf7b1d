// Runs the real DOSBox (Debian's dosbox) headless for a test: drive C: is
// a scratch folder, the CD is mounted by the given command, a batch file
// of the given lines runs, and what it wrote to C:\OUT.TXT comes back.
#pragma once

#include <string>
#include <vector>

// `mount` is a DOSBox command such as "mount e /cd -t cdrom" or
// "imgmount e /cd.iso -t iso". Ends DOSBox after a minute at the latest;
// "" when it wrote nothing.
std::string RunInDosbox(const std::string& mount, const std::vector<std::string>& batch);
