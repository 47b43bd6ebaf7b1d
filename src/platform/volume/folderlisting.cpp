#include "platform/volume/folderlisting.h"

#include <algorithm>
#include <cstring>

#include "platform/text/dosname.h"

namespace {

uint64_t WordAt(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The name's bytes from `at` to its end, fewer than eight: a name of eight
// bytes or more gives its last eight (overlapping the word before, which
// folds alike wherever the names do), a shorter one its bytes padded with
// zeros. A copy of a varying length for every name cost more than the
// rest of the hashing.
uint64_t LastWord(std::string_view name) {
    if (name.size() >= 8) return WordAt(name.data() + name.size() - 8);
    uint64_t word = 0;
    std::memcpy(&word, name.data(), name.size());
    return word;
}

uint64_t Mixed(uint64_t hash, uint64_t word) {
    hash = (hash ^ dos_upcase_word(word)) * 0xFF51AFD7ED558CCDu;
    return hash ^ (hash >> 29);
}

// Over the upper-case form, so that names that fold alike meet; mixed so
// that the low bits, which pick the slot, depend on every byte.
uint32_t folded_hash(std::string_view name) {
    uint64_t hash = 0x9E3779B97F4A7C15u ^ name.size();
    std::size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) hash = Mixed(hash, WordAt(name.data() + at));
    if (at < name.size()) hash = Mixed(hash, LastWord(name));
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

bool folds_alike(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t at = 0;
    for (; at + 8 <= a.size(); at += 8)
        if (dos_upcase_word(WordAt(a.data() + at)) != dos_upcase_word(WordAt(b.data() + at))) return false;
    return at == a.size() || dos_upcase_word(LastWord(a)) == dos_upcase_word(LastWord(b));
}

}  // namespace

void folder_listing::add(folder_entry entry) {
    named = false;
    if (settled && !entries.empty() && (entries.size() + 1) * 2 <= slots.size()) {
        // A name added to a listing in use (a file this program made): into
        // the table as it stands, so that the next lookup does not index
        // the whole listing again.
        entries.push_back(std::move(entry));
        if (!index_one(entries.size() - 1, folded_hash(entries.back().name))) entries.pop_back();
        return;
    }
    entries.push_back(std::move(entry));
    settled = false;
}

bool folder_listing::index_one(std::size_t index, uint32_t hash) const {
    std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        slot& place = slots[at];
        if (place.entry == 0) {
            place = {hash, static_cast<uint32_t>(index + 1)};
            return true;
        }
        if (place.hash == hash && entries[place.entry - 1].name == entries[index].name) return false;
    }
}

// Builds the table after additions; of two entries with the same name the
// first stays.
void folder_listing::index_all() const {
    std::size_t size = 16;
    while (size < entries.size() * 2) size *= 2;
    slots.assign(size, slot{});
    std::vector<std::size_t> repeated;
    for (std::size_t index = 0; index < entries.size(); ++index)
        if (!index_one(index, folded_hash(entries[index].name))) repeated.push_back(index);
    if (repeated.empty()) return;
    for (auto index = repeated.rbegin(); index != repeated.rend(); ++index)
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*index));
    index_all();
}

void folder_listing::settle() const {
    if (settled) return;
    settled = true;
    index_all();
}

std::size_t folder_listing::size() const {
    settle();
    return entries.size();
}

const folder_entry& folder_listing::at(std::size_t index) const {
    settle();
    return entries[index];
}

template <typename Visit>
void folder_listing::each_folding(std::string_view name, Visit visit) const {
    settle();
    uint32_t hash = folded_hash(name);
    std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask; slots[at].entry != 0; at = (at + 1) & mask) {
        const folder_entry& entry = entries[slots[at].entry - 1];
        if (slots[at].hash == hash && folds_alike(entry.name, name)) visit(entry);
    }
}

namespace {

// The order of the entries that fold to `name`: the exact one first, the
// others by their names.
auto preferred_for(std::string_view name) {
    return [name](const folder_entry* a, const folder_entry* b) {
        if ((a->name == name) != (b->name == name)) return a->name == name;
        return a->name < b->name;
    };
}

}  // namespace

const folder_entry* folder_listing::find(std::string_view name) const {
    const folder_entry* first = nullptr;
    const folder_entry* exact = nullptr;
    each_folding(name, [&](const folder_entry& entry) {
        if (first == nullptr || &entry < first) first = &entry;
        if (entry.name == name) exact = &entry;
    });
    return exact != nullptr ? exact : first;
}

std::vector<const folder_entry*> folder_listing::matches(std::string_view name) const {
    std::vector<const folder_entry*> found;
    each_folding(name, [&found](const folder_entry& entry) { found.push_back(&entry); });
    std::sort(found.begin(), found.end(), preferred_for(name));
    return found;
}

const folder_entry* folder_listing::best_match(std::string_view name) const {
    const folder_entry* best = nullptr;
    auto preferred = preferred_for(name);
    each_folding(name, [&](const folder_entry& entry) {
        if (best == nullptr || preferred(&entry, best)) best = &entry;
    });
    return best;
}

void folder_listing::name_all() const {
    dos_naming rule = dos_naming_rule();
    if (named && namedunder == rule) return;
    settle();
    named = true;
    namedunder = rule;
    dosnames.assign(entries.size(), std::string());
    order.resize(entries.size());
    aliasentries.clear();
    dos_alias_numbering numbering(rule);
    std::string read;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        order[index] = static_cast<uint32_t>(index);
        const std::string& name = entries[index].name;
        if (!aliased) {
            dosnames[index] = dos_upper(name);
            continue;
        }
        // DOSBox-X hides a name it cannot bring to code page 437: no DOS
        // name at all.
        if (!dos_host_name_read(name, rule, read)) continue;
        // DOSBox gives an alias to a name that an earlier entry already
        // shows, as a host that tells case apart may hold two of them.
        bool taken = false;
        if (!dos_name_needs_alias(read, rule))
            each_folding(name, [&](const folder_entry& other) { taken = taken || &other < &entries[index]; });
        dosnames[index] = numbering.shown(read, taken);
        bool byalias = rule == dos_naming::dosbox_x
                           ? dosnames[index] != dos_upper(name)
                           : numbering.gave(dosnames[index]) && dosnames[index] != dos_upper(name);
        if (byalias) aliasentries.push_back(static_cast<uint32_t>(index));
    }
    auto byname = [this](uint32_t a, uint32_t b) { return dosnames[a] < dosnames[b]; };
    std::stable_sort(aliasentries.begin(), aliasentries.end(), byname);
    if (aliased) std::stable_sort(order.begin(), order.end(), byname);
}

bool folder_listing::named_plainly(const folder_entry& entry) const {
    const std::string& name = entry.name;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 128 || c == '~') return false;
    if (dos_name_needs_alias(name, dos_naming_rule())) return false;
    bool taken = false;
    each_folding(name, [&](const folder_entry& other) { taken = taken || &other < &entry; });
    return !taken;
}

std::string folder_listing::dos_name(const folder_entry& entry) const {
    std::size_t index = index_of(entry);
    if (named && namedunder == dos_naming_rule()) return dosnames[index];
    // A plain name no earlier entry folds to is shown in upper case, with
    // no alias and whatever the other entries are: the import asks this of
    // every area's folder, and naming a CD's root of 100,000 folders for
    // it held 36 bytes a folder.
    if (!aliased) return dos_upper(entry.name);
    if (named_plainly(entry)) return dos_alias_numbering().shown(entry.name, false);
    name_all();
    return dosnames[index];
}

std::vector<const folder_entry*> folder_listing::sharing_dos_name(const folder_entry& entry) const {
    std::vector<const folder_entry*> others;
    if (!aliased) return others;
    // A name that needs no alias, without a "~" that an alias may repeat,
    // and that no other name folds to, is shown alone: the import asks
    // this of every file, and naming the whole folder is left to a name
    // that may share.
    if (entry.name.find('~') == std::string::npos && !dos_name_needs_alias(entry.name)) {
        bool alone = true;
        each_folding(entry.name, [&](const folder_entry& other) { alone = alone && &other == &entry; });
        if (alone) return others;
    }
    name_all();
    const std::string& shown = dosnames[index_of(entry)];
    if (shown.empty()) return others;
    // The search order is by DOS name: the entries shown alike stand together.
    auto byname = [this](uint32_t index, const std::string& text) { return dosnames[index] < text; };
    for (auto at = std::lower_bound(order.begin(), order.end(), shown, byname);
         at != order.end() && dosnames[*at] == shown; ++at)
        if (&entries[*at] != &entry) others.push_back(&entries[*at]);
    return others;
}

const folder_entry* folder_listing::by_alias(std::string_view name) const {
    name_all();
    std::string wanted = dos_upper(std::string(name));
    auto found = std::lower_bound(aliasentries.begin(), aliasentries.end(), wanted,
                                  [this](uint32_t entry, const std::string& text) { return dosnames[entry] < text; });
    if (found == aliasentries.end() || dosnames[*found] != wanted) return nullptr;
    return &entries[*found];
}

const folder_entry& folder_listing::listed(std::size_t position) const {
    name_all();
    return entries[order[position]];
}
