// The entries of one folder as a volume lists them, and the listing that
// finds them by name as DOS does, in either case. Host folders and disc
// images give their folders in this one form, which the DOS services search.
#pragma once

#include "platform/internal.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/dosname.h"

struct folder_entry {
    std::string name;     // the real name, as the volume holds it
    bool folder = false;  // a folder (for a link: its target is one)
    bool link = false;    // a symbolic link, to be checked for containment
    bool hidden = false;  // hidden by the volume's own mark (a disc's directory record)
    uint32_t record = 0;  // the volume's own number for the entry (a disc's record)
};

// One folder's listing, folded for DOS lookups: every name by its upper
// case form. Several real names may fold to the same key. The folded index
// is a hash table of entry numbers, open addressing with the folded hash
// kept beside each number, built when first asked after additions: a
// sorted array of upper-case copies cost an import more in sorting and
// string compares than the lookups it served.
class folder_listing {
public:
    // A name that is there already is not added again.
    void add(folder_entry entry);
    // Room for about this many entries, so that a large listing is not
    // moved as it grows.
    void reserve(std::size_t count) { entries.reserve(count); }
    // The entry of this exact name, else the first one that folds to it.
    const folder_entry* find(std::string_view name) const;
    // Every entry that folds to the name: the exact one first, the others
    // in the order of their names.
    std::vector<const folder_entry*> matches(std::string_view name) const;
    // The first of matches(name), null when none folds to it, without
    // building the list: a lookup of every file of a CD asks only this.
    const folder_entry* best_match(std::string_view name) const;
    std::size_t size() const;
    const folder_entry& at(std::size_t index) const;
    // The index by which at() gives an entry that a lookup found.
    std::size_t index_of(const folder_entry& entry) const { return static_cast<std::size_t>(&entry - entries.data()); }

    // A host folder's listing: names DOS could not hold are shown by the
    // aliases the chosen emulator gives them (named again if the rule
    // changes), and a directory search lists the entries
    // in the order of the names DOS shows. Without it the names are shown
    // upper-cased, in the order they were added (a disc's own order).
    void show_aliases() { aliased = true; }
    // The name DOS shows for an entry of this listing: its alias, or its
    // name upper-cased; "" for one DOSBox-X hides.
    std::string dos_name(const folder_entry& entry) const;
    // The other entries shown by the same DOS name as this one, of which a
    // DOS program may get either: DOSBox-X shows two host names that fold
    // alike (alpha.zip, ALPHA.ZIP) as one, and both emulators may number
    // two aliases alike (+, =+ and ++ show _~1, __~2 and __~2 in
    // DOSBox-X). Empty for a listing without aliases.
    std::vector<const folder_entry*> sharing_dos_name(const folder_entry& entry) const;
    // The entry shown by this alias (either case), null when none is.
    const folder_entry* by_alias(std::string_view name) const;
    // The entry at `position` in the order a directory search lists them.
    const folder_entry& listed(std::size_t position) const;

private:
    struct slot {
        uint32_t hash = 0;
        uint32_t entry = 0;  // index + 1; 0 for a free slot
    };
    void settle() const;
    void index_all() const;
    // Puts entry `index` into the table; false when an entry of the very
    // same name is there already.
    bool index_one(std::size_t index, uint32_t hash) const;
    // Calls `visit` with every entry whose name folds to `name`, in the
    // order they were added.
    template <typename Visit>
    void each_folding(std::string_view name, Visit visit) const;

    // The DOS names and the search order, made when first asked for: the
    // import's lookups of its files by name need neither.
    void name_all() const;
    // Whether an entry of an aliased listing is shown by its own name in
    // upper case, which is then known without naming the others.
    bool named_plainly(const folder_entry& entry) const;

    mutable std::vector<folder_entry> entries;
    mutable std::vector<std::string> dosnames;   // by entry
    mutable std::vector<uint32_t> order;         // entry numbers in search order
    mutable std::vector<uint32_t> aliasentries;  // entries shown by an alias, by alias
    mutable bool named = false;
    mutable dos_naming namedunder = dos_naming::dosbox;
    bool aliased = false;
    mutable std::vector<slot> slots;  // a power of two, at most half full
    mutable bool settled = false;
};
