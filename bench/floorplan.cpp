/*
 * Turns the output folder of an import into a short text file of sizes and reads it back.
 * WriteFloorPlan lists the areas by name and then the two totals; ReadFloorPlan takes the words
 * one by one and fills both the list and the index that find uses.
 */
#include "floorplan.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be read counts as 0 bytes.
long FileSize(const fs::path& path) {
    std::error_code error;
    auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

}  // namespace

const floorarea* floorplan::find(const std::string& name) const {
    auto found = byname.find(name);
    return found == byname.end() ? nullptr : &areas[found->second];
}

floorplan ReadFloorPlan(const std::string& path) {
    floorplan plan;
    std::ifstream in(path);
    std::string word;
    while (in >> word) {
        if (word == "fareas") {
            in >> plan.fareasbytes;
        } else if (word == "log") {
            in >> plan.logbytes;
        } else {
            floorarea area;
            area.name = word;
            in >> area.fabytes >> area.fadbytes;
            // The index keeps positions, not pointers, since `areas` moves its elements as it
            // grows. The position is taken before the push, so the first area gets 0.
            plan.byname.emplace(area.name, plan.areas.size());
            plan.areas.push_back(area);
        }
    }
    return plan;
}

std::size_t WriteFloorPlan(const std::string& out, const std::string& path) {
    fs::path fa = fs::path(out) / "fa";
    std::vector<std::string> names;
    std::error_code error;
    // With `error` passed, a missing fa folder gives no names instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(fa, error))
        if (entry.path().extension() == ".FA") names.push_back(entry.path().stem().string());
    // A folder is read in no fixed order; sorting makes the plan the same each time.
    std::sort(names.begin(), names.end());
    std::ofstream list(path);
    for (const std::string& name : names)
        list << name << ' ' << FileSize(fa / (name + ".FA")) << ' ' << FileSize(fa / (name + ".FAD")) << '\n';
    list << "fareas " << FileSize(fs::path(out) / "data" / "FAREAS.DAT") << "\nlog "
         << FileSize(fs::path(out) / "PELMO.LOG") << '\n';
    return names.size();
}
