// The drive of a disc image: the DOS layer's questions answered from the
// directories of the image, read once while they are in use.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/disc/discimage.h"
#include "platform/lrucache.h"

namespace {

constexpr std::size_t cachedfolders = 8;

// An inner path split at its last "/": the folder and the name in it.
std::pair<std::string, std::string> split_path(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

void describe(const DiscEntry& entry, entry_info* out) {
    out->folder = entry.directory;
    out->readonly = false;
    out->size = entry.size;
    out->mtime = entry.time;
}

class disc_volume : public volume {
public:
    explicit disc_volume(std::string hostpath) : file(std::move(hostpath)) {}

    std::shared_ptr<const folder_listing> list(const std::string& folder) override {
        const DiscFolder* found = reached(folder);
        return found != nullptr ? found->listing() : nullptr;
    }
    std::shared_ptr<const folder_listing> list_folders(const std::string& folder) override {
        if (kept(folder) != nullptr) return volume::list_folders(folder);
        return opened() ? image->subfolders(folder) : nullptr;
    }
    bool info(const std::string& path, entry_info* out) override {
        if (!path.empty()) {
            auto [folder, name] = split_path(path);
            return info_in(folder, name, out);
        }
        DiscEntry root;
        if (!opened() || !image->stat(path, root)) return false;
        describe(root, out);
        return true;
    }
    // Asked for every file of a CD: the folder is one of those kept, most
    // often the last one used.
    bool info_in(const std::string& folder, const std::string& name, entry_info* out) override {
        const DiscFolder* found = reached(folder);
        DiscEntry entry;
        if (found == nullptr || !found->find(name, entry)) return false;
        describe(entry, out);
        return true;
    }
    std::unique_ptr<byte_reader> open_read(const std::string& path, std::string* why) override {
        auto [folder, name] = split_path(path);
        const DiscFolder* found = reached(folder);
        std::unique_ptr<byte_reader> opened = found != nullptr ? image->open_reader(*found, name) : nullptr;
        DiscEntry entry;
        if (opened == nullptr && why != nullptr)
            *why = found != nullptr && found->find(name, entry) && entry.directory ? "is a folder, not a file"
                                                                                   : std::strerror(ENOENT);
        return opened;
    }
    bool admits(const std::string&) override { return true; }
    std::string host_path(const std::string&) const override { return ""; }
    std::string label() override { return opened() ? image->volume_id() : ""; }
    bool network() override { return false; }
    std::string unreadable_now() override {
        if (!opened()) return openerror;
        return image->unreadable_now();
    }
    std::string take_error() override {
        std::string problem = std::exchange(openerror, std::string());
        return problem.empty() && image ? image->take_error() : problem;
    }

private:
    bool opened() {
        if (!image) image = DiscImage::open(file, openerror);
        return image != nullptr;
    }
    // The folder of this inner path among those kept, made the most recent;
    // null when it is not kept.
    const DiscFolder* kept(const std::string& folder) {
        const std::shared_ptr<const DiscFolder>* found = folders.use(folder);
        return found != nullptr ? found->get() : nullptr;
    }
    // The folder of this inner path, read when it is not kept; valid until
    // the next call.
    const DiscFolder* reached(const std::string& folder) {
        if (const DiscFolder* found = kept(folder)) return found;
        std::shared_ptr<const DiscFolder> read = opened() ? image->folder(folder) : nullptr;
        if (read == nullptr) return nullptr;
        return folders.keep(folder, std::move(read)).get();
    }

    std::string file;
    std::unique_ptr<DiscImage> image;
    std::string openerror;
    lru_cache<std::string, std::shared_ptr<const DiscFolder>> folders{cachedfolders};  // by inner path
};

}  // namespace

std::shared_ptr<volume> disc_image_volume(const std::string& hostpath) {
    return std::make_shared<disc_volume>(hostpath);
}
