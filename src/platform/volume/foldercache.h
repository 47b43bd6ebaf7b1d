// Folded listings of the host folders in use, kept in a small bounded cache
// so that looking up every name of a large folder reads the folder once and
// memory does not grow with the number of folders visited. A listing is read
// again when the folder's modification stamp changes, so changes made from
// outside are seen; files this program creates are added in place.
#pragma once

#include "platform/internal.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lrucache.h"
#include "platform/volume/volume.h"

struct folder_stamp {
    unsigned long device = 0;
    unsigned long inode = 0;
    long seconds = 0;
    long nanoseconds = 0;
    bool operator==(const folder_stamp&) const = default;
};

// The stamp of a host folder; false when it is no folder.
bool folder_stamp_of(const std::string& hostfolder, folder_stamp* stamp);

class folder_cache {
public:
    explicit folder_cache(std::size_t folders) : recent(folders) {}

    // The listing of a host folder, whole; null when it cannot be read.
    std::shared_ptr<const folder_listing> listing(const std::string& hostfolder);
    // The listing of a host folder for finding names in it, which may
    // leave out files this program created there under their own DOS names
    // (see note_created): a lookup that finds nothing in it asks
    // created_name.
    std::shared_ptr<const folder_listing> listing_to_find(const std::string& hostfolder);
    // The program created `name` in the folder; `before` is the folder's
    // stamp taken before the creation. When the cached listing was current
    // then, the new stamp is kept and the name added, or left out when it
    // is its own DOS name (upper case, no alias): an import makes two such
    // files an area in the FA folder, and holding each of them made the
    // listing grow with every area. Otherwise the listing is dropped and
    // read afresh next time.
    void note_created(const std::string& hostfolder, const std::string& name, const folder_stamp& before);
    // The file this program created in the folder that `name` finds (its
    // DOS form), where the listing for finding leaves it out; "" when none.
    std::string created_name(const std::string& hostfolder, std::string_view name);
    void forget(const std::string& hostfolder);
    void clear();

    // While one lives, listings already cached are used without looking at
    // their folders' stamps. Only for lookups whose result is then proved by
    // a stat of the entry found (a failure is looked up again the normal
    // way): a folder's stat for every name looked up cost an import more
    // than the lookups themselves.
    class trusting {
    public:
        explicit trusting(folder_cache& cache) : owner(cache) { owner.trusted = true; }
        ~trusting() { owner.trusted = false; }
        trusting(const trusting&) = delete;
        trusting& operator=(const trusting&) = delete;

    private:
        folder_cache& owner;
    };

    // While one lives, a cached folder's stamp is looked at once: a listing
    // read or found current since the step began is used as it is. An
    // import holds one for each area (about seven paths are resolved an
    // area, each through the same few folders), so that a change made from
    // outside between two areas is seen by the next; what this program
    // changes itself is noted in the cache or forgotten, as ever.
    class step {
    public:
        explicit step(folder_cache& cache) : owner(cache), outer(cache.step_begin()) {}
        ~step() { owner.step_end(outer); }
        step(const step&) = delete;
        step& operator=(const step&) = delete;

    private:
        folder_cache& owner;
        bool outer;
    };
    // What a step does at its start and its end, for a holder that cannot
    // see this class (the DOS services' DosStep): step_begin answers
    // whether a step was under way already, for step_end.
    bool step_begin() {
        ++steps;
        bool outer = stepping;
        stepping = true;
        return outer;
    }
    void step_end(bool outer) {
        ++steps;  // nothing checked in it counts as checked after it
        stepping = outer;
        let_go();
    }

    // Where a lookup through the cached listings stood: in which step and
    // after how many of the listings' changes (see holds_below).
    struct lookup_mark {
        unsigned long step = 0;  // 0: outside a step
        unsigned long changes = 0;
    };
    lookup_mark mark() const { return {stepping ? steps : 0, changes}; }
    // Whether what a lookup found at `hostpath` in a step, made at `since`,
    // is still what a lookup would find: the step lives on, and no listing
    // of a folder above the path has been noted or forgotten since. Folders
    // changed from outside count as the step checked them (see step).
    bool holds_below(const lookup_mark& since, const std::string& hostpath) const;
    // Whether lookups now use the cached listings unchecked (see trusting).
    bool trusting_now() const { return trusted; }

    // The folder's stamp: the cached one where this step has checked it
    // already, else the folder's own; false when it is no folder.
    bool stamp_of(const std::string& hostfolder, folder_stamp* stamp);
    // A descriptor of the folder read last, when it is this one and was
    // read in the step that lives now, so that the entries of a folder just
    // listed are looked at without opening it again; the caller owns it.
    // -1 otherwise.
    int take_descriptor(const std::string& hostfolder);

    folder_cache(const folder_cache&) = delete;
    folder_cache& operator=(const folder_cache&) = delete;
    ~folder_cache() { let_go(); }

private:
    struct cached {
        folder_stamp stamp;
        std::shared_ptr<folder_listing> entries;
        unsigned long checked = 0;  // the step in which the stamp was last found current
        // The names of the files this program created that `entries` leaves
        // out, as a filter of their hashes: no bit of a name clear, no such
        // file. Empty while none is left out.
        std::vector<uint64_t> leftout;
        // The last few of them, which the run asks for again as it writes
        // them: found without a stat, as a listing would find them.
        std::array<std::string, 4> justmade;
        std::size_t nextmade = 0;
    };
    std::shared_ptr<const folder_listing> listing(const std::string& hostfolder, bool whole);
    void let_go();
    bool checked_in_step(const cached& entry) const { return stepping && entry.checked == steps; }
    void changed(const std::string& hostfolder) { changedfolders[++changes % changedfolders.size()] = hostfolder; }

    bool trusted = false;
    bool stepping = false;
    unsigned long steps = 0;
    // The folders whose listings were noted or forgotten last, by the count
    // of such changes.
    unsigned long changes = 0;
    std::array<std::string, 8> changedfolders;
    struct {
        std::string folder;
        int descriptor = -1;
        unsigned long step = 0;
    } kept;                                 // the folder read last in a step, still open
    lru_cache<std::string, cached> recent;  // by host folder
};

// The listing for a walk of a host folder's folders: empty where the
// folder's link count shows it holds none, else its whole cached listing
// (the walk passes over its files and links); null when it cannot be read.
std::shared_ptr<const folder_listing> host_subfolders(const std::string& hostfolder);

// The one cache of the program's host folders.
folder_cache& host_folders();
