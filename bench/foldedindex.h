// A case-insensitive index of names, folded as DOS folds a CD's names
// (ASCII letters only): open addressing on a hash of the folded name. The
// names stay where the caller keeps them; the index holds views.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class foldedindex {
public:
    // Forgets every name but keeps the room, so that a floor reusing one
    // index for every folder allocates nothing after the first few.
    void clear();
    void add(std::string_view name, uint32_t value);
    // Lays out the table once every name is added; find() needs it.
    void build();
    // The value added with a name equal to `name` but for case; -1 when none.
    long find(std::string_view name) const;

private:
    struct item {
        std::string_view name;
        uint32_t hash = 0;
        uint32_t value = 0;
    };
    std::vector<item> items;
    std::vector<int32_t> slots;  // item number, -1 when free
};
