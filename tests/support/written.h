// What an import wrote, read back as Telegard reads it: the paths a DOS
// emulator is to open.
#pragma once

#include <string>
#include <vector>

#include "support/cdimport.h"

// Every download path PELMO wrote (as FOLDER\NUL, which DOS finds for a
// folder) and every file of every area, as DOS names them, with the
// areas' CD labels.
struct WrittenNames {
    std::vector<std::string> paths;
    std::vector<std::string> labels;
};

WrittenNames Written(const CdImport& rig);
