// /V's check of the names in an area's file records: a record that no
// import writes (a name PELMO's DOS name rules never give, a DOS device)
// is an error, and so is one whose file is a folder on the CD.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "import/fbrecord.h"

// The errors of the area's file records by their names alone.
std::vector<std::string> UnwrittenRecordNames(const std::vector<fbrec>& files);
// The error of record `number` when `path` is a folder on the CD in its
// drive, else "".
std::string FolderRecord(std::size_t number, const std::string& path);
