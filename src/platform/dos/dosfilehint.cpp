#include "platform/dos/dosfilehint.h"

namespace doslayer {

void forget_file_folder() { last_folder() = {}; }

folderhint hint_for(std::string_view dosfolder) {
    found_entry folder;
    if (!find_path(std::string(dosfolder).c_str(), &folder) || !folder.folder) return {};
    // A name the listing lacks is looked up by its whole path, which finds
    // the files this program made that a listing for finding leaves out.
    std::shared_ptr<const folder_listing> listing = folder.where->list_to_find(folder.inner);
    if (listing == nullptr) return {};
    return {std::string(dosfolder), folder, listing};
}

}  // namespace doslayer
