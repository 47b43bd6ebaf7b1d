/*
 * Finds names regardless of ASCII case through a hash table with linear probing. The order is
 * clear, add for each name, build, then find; the characters behind the added views must stay in
 * place as long as find is used.
 */
#include "foldedindex.h"

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

uint32_t foldedhash(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(folded(c))) * 16777619u;
    return hash;
}

bool foldedequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n)
        if (folded(a[n]) != folded(b[n])) return false;
    return true;
}

}  // namespace

void foldedindex::clear() {
    items.clear();
    slots.clear();
}

void foldedindex::add(std::string_view name, uint32_t value) { items.push_back({name, foldedhash(name), value}); }

void foldedindex::build() {
    // The table is a power of two, so a mask can replace the modulo, and at least twice the item
    // count: 9 names need 32 slots. The free slots end each probe.
    std::size_t size = 16;
    while (size < items.size() * 2) size *= 2;
    slots.assign(size, -1);
    for (std::size_t n = 0; n < items.size(); ++n) {
        std::size_t slot = items[n].hash & (size - 1);
        while (slots[slot] >= 0) slot = (slot + 1) & (size - 1);
        slots[slot] = static_cast<int32_t>(n);
    }
}

long foldedindex::find(std::string_view name) const {
    if (slots.empty()) return -1;
    uint32_t hash = foldedhash(name);
    std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hash & mask; slots[slot] >= 0; slot = (slot + 1) & mask) {
        const item& candidate = items[static_cast<std::size_t>(slots[slot])];
        // Of names equal but for case the first added wins, as build placed it earlier on the same
        // probe path.
        if (candidate.hash == hash && foldedequal(candidate.name, name)) return candidate.value;
    }
    return -1;
}
