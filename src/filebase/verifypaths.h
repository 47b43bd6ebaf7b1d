// pelmo /V's check of the paths: for each area whose CD is in its drive
// now, whether its download folder and every file record open in the
// emulator the BBS runs in, under that emulator's naming. A sysop who
// moves CDs, switches emulator or edits a dosbox.conf sees which areas
// broke.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/records.h"
#include "import/fbrecord.h"

struct path_problem {
    bool error = false;  // else a warning
    std::string text;
};

class PathCheck {
public:
    // The problems of one area; an area whose CD is not in its drive (the
    // drive's label is not the record's, or the drive is gone) is counted
    // and not looked at.
    std::vector<path_problem> area(const farearec& record, const std::vector<fbrec>& files);
    // "N areas not checked: their CD is not in its drive", when N > 0;
    // else "".
    std::string notchecked() const;

private:
    std::size_t away = 0;
};
