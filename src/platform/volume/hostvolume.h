// A drive that is a folder of this system, and the host's own tree that
// stands for paths without a drive letter.
#pragma once

#include "platform/internal.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/volume/foldercache.h"
#include "platform/volume/statahead.h"
#include "platform/volume/volume.h"

class host_folder_volume : public volume {
public:
    // folder is canonical. A volume kept inside admits no path that a
    // symbolic link leads out of its folder.
    host_folder_volume(std::string folder, bool inside);

    std::shared_ptr<const folder_listing> list(const std::string& folder) override;
    std::shared_ptr<const folder_listing> list_to_find(const std::string& folder) override;
    std::string created_name(const std::string& folder, std::string_view name) override;
    std::shared_ptr<const folder_listing> list_folders(const std::string& folder) override;
    bool info(const std::string& path, entry_info* out) override;
    bool info_in(const std::string& folder, const std::string& name, entry_info* out) override;
    void expect_listed(const std::string& folder, const folder_listing& listing) override;
    void done_listed() override { let_go_folders(); }
    bool info_listed(const std::string& folder, std::size_t index, const std::string& name, entry_info* out) override;
    std::unique_ptr<byte_reader> open_read(const std::string& path, std::string* why) override;
    bool admits(const std::string& path) override;
    std::string host_path(const std::string& path) const override;
    std::string label() override;
    std::string unreadable_now() override;
    bool network() override;

private:
    // The entry `name` of the inner folder `folder`.
    bool stat_in(std::string_view folder, const char* name, struct stat* status);

    std::string root;
    bool contained;
    folder_stamp labelstamp;  // the root as it was when the label was read
    std::string cachedlabel;
    bool labelknown = false;

    // The folder whose entries were described last, held open: an import
    // asks for every file of a folder in turn, and resolving the whole path
    // again for each was most of the cost of a file's stat. It is let go
    // whenever the folder is listed, so a lookup that starts afresh also
    // finds the folder afresh.
    class held_folder {
    public:
        held_folder() = default;
        held_folder(const held_folder&) = delete;
        held_folder& operator=(const held_folder&) = delete;
        ~held_folder() { release(); }
        // A descriptor of the volume's inner folder, -1 when it cannot be
        // opened.
        int descriptor(const host_folder_volume& owner, std::string_view folder);
        void release();

    private:
        std::string folder;  // inner
        int handle = -1;
    };
    held_folder described;
    // The entries of the folder last expected, described ahead.
    stat_ahead ahead;
    std::string aheadfolder;
    void let_go_folders();
};
