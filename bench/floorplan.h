// What an import wrote, area by area, for a floor to write as much: the
// first import of a benchmark run writes it down, the floors read it.
//
//   D0000 <bytes of D0000.FA> <bytes of D0000.FAD>
//   ...
//   fareas <bytes of FAREAS.DAT>
//   log <bytes of the log>
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct floorarea {
    std::string name;  // the base name of its .FA and .FAD: D0000
    long fabytes = 0;
    long fadbytes = 0;
};

struct floorplan {
    std::vector<floorarea> areas;  // in the order of their names
    long fareasbytes = 0;
    long logbytes = 0;
    std::unordered_map<std::string, std::size_t> byname;

    // The area of that base name, in upper case; null when the import
    // made none.
    const floorarea* find(const std::string& name) const;
};

floorplan ReadFloorPlan(const std::string& path);
// Writes the plan of what an import wrote into `out` (the folder that was
// drive C: to it: fa/, data/FAREAS.DAT, PELMO.LOG). Returns the areas.
std::size_t WriteFloorPlan(const std::string& out, const std::string& path);
