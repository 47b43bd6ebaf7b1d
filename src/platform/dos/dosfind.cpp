/*
 * Turns a pattern into a walk over one folder's listing and hands back one matching entry a call.
 * dos_findfirst locates the folder, takes its listing once and leaves both in a dos_search held by
 * the block; dos_findnext goes on from the index kept there until the listing runs out. Name and
 * attribute tests come before the volume is asked for size and time. A search for the label alone
 * is answered at once and leaves no state behind.
 */
#include "platform/dos/dosfind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/doslocate.h"
#include "platform/text/dosname.h"

using namespace doslayer;

namespace {

// The 11 places of a name as DOS compares them: 8 for the name, 3 for the
// extension, blank-filled; a "*" in a pattern fills its field with "?".
std::array<char, 11> fcb_form(std::string_view name) {
    std::array<char, 11> form;
    form.fill(' ');
    std::size_t dot = name.rfind('.');
    std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    auto fill = [&](std::string_view part, std::size_t start, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                // The rest of the field is wild, so letters after the star do not count: "A*B"
                // finds what "A*" finds.
                for (std::size_t j = i; j < width; ++j) form[start + j] = '?';
                return;
            }
            form[start + i] = part[i];
        }
    };
    fill(base, 0, 8);
    fill(extension, 8, 3);
    return form;
}

// The pattern is already in its 11 places. A "?" also accepts the blank filling, so "DIR?" matches
// "DIR".
bool fcb_match(const std::array<char, 11>& pattern, std::string_view name) {
    std::array<char, 11> form = fcb_form(name);
    for (std::size_t i = 0; i < form.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != form[i]) return false;
    return true;
}

// A label as DOS reports it in a search: eight characters, a dot, the rest.
std::string label_entry_name(const std::string& label) {
    // "MYGAMES1999" becomes "MYGAMES1.999", which just fills the 12 characters the block has room
    // for.
    if (label.size() <= 8) return label;
    return label.substr(0, 8) + "." + label.substr(8);
}

}  // namespace

struct dos_search {
    std::shared_ptr<volume> where;
    // Held for the whole search, so that `next` keeps its meaning even when the folder cache lets
    // go of the listing.
    std::shared_ptr<const folder_listing> listing;
    std::string folder;
    std::array<char, 11> pattern{};
    int attrib = 0;
    std::size_t next = 0;
};

namespace {

void fill_block(dos_ffblk* block, const std::string& name, unsigned char attrib, const entry_info& info) {
    std::size_t length = std::min(name.size(), sizeof block->name - 1);
    std::memcpy(block->name, name.c_str(), length);
    block->name[length] = '\0';
    block->attrib = attrib;
    block->size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
    block->time = clamp_time(info.mtime);
}

// Whether DOS can show an entry under the name: names beginning with "."
// are the hidden entries of a host folder.
bool shown_by_dos(std::string_view name) {
    // ".profile" is judged as "profile"; a lone "." is left as it is.
    if (name.size() > 1 && name[0] == '.') name.remove_prefix(1);
    return dos_name_opens(name);
}

bool next_entry(dos_search& search, dos_ffblk* block) {
    while (search.next < search.listing->size()) {
        // The index moves on before the tests, so an entry passed over or returned is not met
        // again.
        const folder_entry& entry = search.listing->listed(search.next++);
        // A volume may give a walk its whole listing: the links to folders
        // are passed over with the files, as a walk follows none.
        if ((search.attrib & FA_FOLDERSONLY) != 0 && (!entry.folder || entry.link)) continue;
        const std::string& name = search.listing->dos_name(entry);
        if (!shown_by_dos(name) || !fcb_match(search.pattern, name)) continue;
        unsigned char attrib = 0;
        if (entry.folder) attrib |= FA_DIREC;
        if (entry.name[0] == '.' || entry.hidden) attrib |= FA_HIDDEN;
        // Bits the entry has and the caller did not ask for: a hidden folder (0x12) searched with
        // FA_DIREC (0x10) leaves 0x02 and is passed over. FA_FOLDERSONLY therefore needs FA_DIREC
        // beside it.
        if ((attrib & (FA_DIREC | FA_HIDDEN | FA_SYSTEM) & ~search.attrib) != 0) continue;
        std::string inner = path_join(search.folder, entry.name);
        if (entry.link && !search.where->admits(inner)) continue;
        entry_info info;
        if ((search.attrib & FA_NAMESONLY) == 0) {
            if (!search.where->info(inner, &info)) continue;
            // Set after the attribute test, so a read-only file is never left out for it.
            if (info.readonly) attrib |= FA_RDONLY;
        }
        fill_block(block, name, attrib, info);
        block->link = entry.link;
        return true;
    }
    return false;
}

int find_label(const location& place, const std::array<char, 11>& pattern, dos_ffblk* block) {
    // One component means the pattern stands directly in the drive's root.
    if (!place.ondrive || place.parts.size() != 1) return -1;
    std::string name = label_entry_name(place.where->label());
    if (name.empty() || !fcb_match(pattern, name)) return -1;
    fill_block(block, name, FA_LABEL, entry_info{});
    block->link = false;
    return 0;
}

}  // namespace

int dos_findfirst(const char* pattern, dos_ffblk* block, int attrib) {
    // Dropped first, so that after a failure dos_findnext on this block returns -1 and does not
    // resume an older search.
    block->search.reset();
    location place;
    if (!locate(pattern, &place) || place.parts.empty()) return -1;
    std::array<char, 11> wanted = fcb_form(dos_upper(place.parts.back()));
    // Only the exact value counts; FA_LABEL joined with other bits goes on to the ordinary search.
    if (attrib == FA_LABEL) return find_label(place, wanted, block);
    found_entry folder;
    if (!find_parts(place, place.parts.size() - 1, &folder) || !folder.folder) return -1;
    auto search = std::make_shared<dos_search>();
    search->where = place.where;
    bool foldersonly = (attrib & FA_FOLDERSONLY) != 0;
    search->listing = foldersonly ? place.where->list_folders(folder.inner) : place.where->list(folder.inner);
    if (search->listing == nullptr) return -1;
    search->folder = folder.inner;
    search->pattern = wanted;
    search->attrib = attrib;
    // Copies of the block share this state, so advancing one advances the others.
    block->search = search;
    return dos_findnext(block);
}

int dos_findnext(dos_ffblk* block) {
    if (block->search == nullptr) return -1;
    if (next_entry(*block->search, block)) return 0;
    block->search.reset();
    return -1;
}
