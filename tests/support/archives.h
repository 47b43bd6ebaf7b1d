// Real archives for tests, samples and benchmarks: zips written with
// libarchive, and LZH archives of stored members (LHA's level-0 header
// with the method -lh0-, or another one named), which no Debian tool
// outside Java writes.
#pragma once

#include <string>
#include <vector>

struct archivemember {
    std::string name;
    std::string data;
    bool deflated = true;  // zip only: deflated or stored
    // LZH only: the method its header names; the data is stored as it is
    // whatever it names, so an old method's member cannot be unpacked.
    std::string lzhmethod = "-lh0-";
};

std::string ZipArchive(const std::vector<archivemember>& members);
std::string LzhArchive(const std::vector<archivemember>& members);
