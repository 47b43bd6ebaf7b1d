// The folder of the last file the DOS services were asked about, kept
// with its listing, for the file services alone.
#pragma once

#include "platform/internal.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/doslocate.h"

namespace doslayer {

// The folder of the last file whose size and date were asked for, or that
// was opened for reading: an import asks for a CD's files folder by folder,
// and finding the folder again for every file was most of the cost of the
// question.
struct folderhint {
    std::string dosfolder;  // as asked, up to its last backslash
    found_entry folder;
    std::shared_ptr<const folder_listing> listing;
};

inline folderhint& last_folder() {
    static folderhint hint;
    return hint;
}

// Forgets the folder, so that the next question finds it afresh.
void forget_file_folder();

// The hint for a DOS folder (a path up to its last backslash): the folder
// found by its path, with its listing; empty when there is no such folder
// to list.
folderhint hint_for(std::string_view dosfolder);

// A plain file of the hinted folder, by its listing; null when the listing
// holds no such name or the answer is not plain (a link, a folder).
inline const folder_entry* plain_entry(const folderhint& hint, std::string_view name) {
    const folder_entry* found = entry_named(*hint.listing, name);
    return found == nullptr || found->link || found->folder ? nullptr : found;
}

// A plain file in the hinted folder, by the cached listing; null when the
// hint does not fit or the answer is not plain, so that the whole path is
// looked up.
inline const folder_entry* find_in_last_folder(std::string_view path) {
    std::size_t slash = last_separator(path);
    if (slash == std::string_view::npos) return nullptr;
    folderhint& hint = last_folder();
    std::string_view dosfolder = path.substr(0, slash + 1);
    if (dosfolder != hint.dosfolder) hint = hint_for(dosfolder);
    if (hint.listing == nullptr) return nullptr;
    const folder_entry* found = plain_entry(hint, path.substr(slash + 1));
    if (found == nullptr) hint = {};  // perhaps the folder changed: it is found afresh next time
    return found;
}

}  // namespace doslayer
