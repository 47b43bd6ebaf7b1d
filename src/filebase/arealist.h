// pelmo /L: every area of FAREAS.DAT, one line each, in aligned columns.
#pragma once

#include <cstdio>
#include <vector>

#include "core/records.h"

// An area and its 1-based place in FAREAS.DAT.
struct NumberedArea {
    std::size_t number;
    const farearec* area;
};

// The header line and one line per area. Columns widen to their longest
// value, so every value is printed whole; the description comes last.
void PrintAreaTable(const std::vector<NumberedArea>& areas, std::FILE* out);

// The whole list on out, notes on err; the exit status.
int ListAreas(std::FILE* out, std::FILE* err);
