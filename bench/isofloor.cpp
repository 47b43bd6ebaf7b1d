/*
 * Reads a CD image's directories and description lists and feeds the size and date of each listed
 * file to a floorwriter. Format 4 recurses from the root record through walk; any other format
 * goes through arealist, which follows DIRS.TXT. Both end in area, which matches the names in
 * FILES.BBS against the directory already in memory. Directories live in `levels`, one slot per
 * depth, and entries are views into a slot's blocks, so they hold only until that slot is read
 * again.
 */
#include "isofloor.h"

#include <cdio/bytesex.h>
#include <cdio/iso9660.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "floorlines.h"
#include "floorwriter.h"
#include "foldedindex.h"

namespace {

constexpr std::size_t maxdepth = 32;
constexpr std::size_t recordnameoffset = 33;

// Rounds up to whole blocks of 2,048 bytes: 2,048 bytes take 1 block, 2,049 take 2, and 0 take
// none.
uint32_t BlocksFor(uint32_t bytes) { return (bytes + ISO_BLOCKSIZE - 1) / ISO_BLOCKSIZE; }

bool ReadExtent(const iso9660_t* image, uint32_t extent, uint32_t size, std::vector<unsigned char>& into) {
    uint32_t blocks = BlocksFor(size);
    // The buffer only grows, so one buffer serves many reads. Its size therefore says nothing
    // about the length of the data, and callers have to take that from the directory record.
    if (into.size() < std::size_t{blocks} * ISO_BLOCKSIZE) into.resize(std::size_t{blocks} * ISO_BLOCKSIZE);
    return blocks == 0 ||
           iso9660_iso_seek_read(image, into.data(), extent, blocks) == static_cast<long>(blocks) * ISO_BLOCKSIZE;
}

// One directory's records, read once.
class isodirectory {
public:
    // Both `name` and `record` point into the directory's `blocks` and are invalid after its next
    // read.
    struct entry {
        std::string_view name;  // without ";1" and a closing dot
        const unsigned char* record = nullptr;
        bool folder = false;
    };

    bool read(const iso9660_t* image, uint32_t extent, uint32_t size) {
        entries.clear();
        index.clear();
        if (!ReadExtent(image, extent, size, blocks)) return false;
        for (uint32_t block = 0; block < BlocksFor(size); ++block) {
            const unsigned char* start = blocks.data() + std::size_t{block} * ISO_BLOCKSIZE;
            std::size_t at = 0;
            // A record never crosses a block's end, and the rest of a block is filled with zeros.
            // A length byte below 33, too short for the fixed fields, therefore ends the block,
            // and the outer loop goes on with the next one.
            while (at + recordnameoffset < ISO_BLOCKSIZE && start[at] >= recordnameoffset) {
                const unsigned char* record = start + at;
                // Moves on before the checks, so that the `continue` below cannot meet the same
                // record again.
                at += record[0];
                std::size_t length = record[32];
                // A record that runs past its block, or a name longer than its record, ends the
                // reading of this block only.
                if (at > ISO_BLOCKSIZE || recordnameoffset + length > record[0]) break;
                std::string_view name(reinterpret_cast<const char*>(record + recordnameoffset), length);
                // The names 0 and 1 are the directory itself and its parent; followed as folders,
                // they would lead walk round in circles.
                if (length == 1 && (name[0] == 0 || name[0] == 1)) continue;
                // "README.;1" becomes "README" and "FILES.BBS;1" becomes "FILES.BBS", the form in
                // which lists name files.
                name = name.substr(0, name.find(';'));
                if (!name.empty() && name.back() == '.') name.remove_suffix(1);
                // The value is the place the entry takes in the next line, so the add has to come
                // before the push_back.
                index.add(name, static_cast<uint32_t>(entries.size()));
                entries.push_back({name, record, (record[25] & ISO_DIRECTORY) != 0});
            }
        }
        index.build();
        return true;
    }
    const entry* find(std::string_view name) const {
        long found = index.find(name);
        return found < 0 ? nullptr : &entries[static_cast<std::size_t>(found)];
    }
    const std::vector<entry>& all() const { return entries; }

private:
    std::vector<unsigned char> blocks;
    std::vector<entry> entries;
    foldedindex index;
};

// Copies the fields out of the block bytes, so the result stays valid whatever happens to the
// directory's buffer.
iso9660_dir_t RecordOf(const isodirectory::entry& entry) {
    iso9660_dir_t record;
    std::memcpy(&record, entry.record, sizeof record);
    return record;
}

class isofloor {
public:
    isofloor(const std::string& out, const floorplan& plan) : writer(out, plan) {}

    // Opening the image is the import's work too: it is timed.
    double run(const std::string& path, int format) {
        auto start = std::chrono::steady_clock::now();
        iso9660_t* opened = iso9660_open(path.c_str());
        iso9660_pvd_t pvd;
        if (opened == nullptr || !iso9660_ifs_read_pvd(opened, &pvd)) std::exit(4);
        image = opened;
        if (format == 4)
            walk(pvd.root_directory_record, 0, "");
        else
            arealist(pvd.root_directory_record);
        // Inside the timed part, so the log, the last flushes and the sync count too.
        writer.finish();
        iso9660_close(opened);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    void arealist(const iso9660_dir_t& rootrecord) {
        // The root stays in slot 0 for the whole list, while slot 1 is read anew for each area.
        isodirectory& top = levels[0];
        if (!top.read(image, from_733(rootrecord.extent), from_733(rootrecord.size))) std::exit(4);
        const isodirectory::entry* list = top.find("DIRS.TXT");
        if (list == nullptr || !ReadFile(*list, arealisttext)) std::exit(4);
        // Bounded by the file's size, not the buffer's, which is rounded up to blocks.
        std::string_view lines(reinterpret_cast<const char*>(arealisttext.data()), FileSize(*list));
        ForEachLine(lines, [&](std::string_view line) {
            std::string_view name = line.substr(0, line.find(','));
            const isodirectory::entry* folder = top.find(name);
            // Lines whose first field is empty, unknown in the root or the name of a plain file
            // are passed over. A line without a comma counts as a name in full.
            if (name.empty() || folder == nullptr || !folder->folder) return;
            iso9660_dir_t record = RecordOf(*folder);
            if (levels[1].read(image, from_733(record.extent), from_733(record.size))) area(levels[1], name);
        });
    }

    void walk(const iso9660_dir_t& record, std::size_t depth, std::string_view name) {
        // Each depth has a slot of its own because the loop below still goes through `here` while
        // the calls inside it read deeper directories.
        isodirectory& here = levels[depth];
        if (!here.read(image, from_733(record.extent), from_733(record.size))) return;
        // Only the root comes with an empty name, and it makes no area.
        if (!name.empty()) area(here, name);
        // Depths run from 0 to 31, the slots there are; a folder at depth 31 still gives its area,
        // but its subfolders are left alone.
        if (depth + 1 >= maxdepth) return;
        for (const isodirectory::entry& entry : here.all())
            if (entry.folder) walk(RecordOf(entry), depth + 1, entry.name);
    }

    static uint32_t FileSize(const isodirectory::entry& entry) { return from_733(RecordOf(entry).size); }

    bool ReadFile(const isodirectory::entry& entry, std::vector<unsigned char>& into) {
        iso9660_dir_t record = RecordOf(entry);
        return !entry.folder && ReadExtent(image, from_733(record.extent), from_733(record.size), into);
    }

    void area(const isodirectory& here, std::string_view name) {
        const isodirectory::entry* list = here.find("FILES.BBS");
        // Checked before beginarea, so a folder without a readable list creates no output files.
        if (list == nullptr || !ReadFile(*list, descriptions)) return;
        if (!writer.beginarea(UpperName(name))) return;
        std::string_view lines(reinterpret_cast<const char*>(descriptions.data()), FileSize(*list));
        ForEachListedName(lines, [&](std::string_view listed) {
            const isodirectory::entry* file = here.find(listed);
            // A name listed but not present as a file gets no record; endarea makes up its share
            // of the description bytes.
            if (file == nullptr || file->folder) return;
            iso9660_dir_t record = RecordOf(*file);
            struct tm broken {};
            // The recorded time is broken down without conversion to local time, and timegm reads
            // it as UTC, so the machine's time zone has no effect. A date that cannot be decoded
            // becomes 0.
            time_t seconds = iso9660_get_dtime(&record.recording_time, false, &broken) ? timegm(&broken) : 0;
            writer.file(from_733(record.size), seconds);
        });
        writer.endarea();
    }

    const iso9660_t* image = nullptr;
    floorwriter writer;
    isodirectory levels[maxdepth];
    std::vector<unsigned char> arealisttext;
    // Shared by all areas: area is done with the text before walk goes deeper and the next list
    // overwrites it.
    std::vector<unsigned char> descriptions;
};

}  // namespace

double RunIsoFloor(const std::string& path, const std::string& out, const floorplan& plan, int format) {
    // Building the floor opens the output folders and FAREAS.DAT before run starts its clock.
    isofloor floor(out, plan);
    return floor.run(path, format);
}
