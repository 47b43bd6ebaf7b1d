/*
 * Serves a host folder as a volume by turning inner paths into host paths and passing requests for
 * listings on. Single entries are stat'ed relative to one folder descriptor kept open between
 * calls, and where expect_listed began stats ahead, info_listed takes those first. Asking for a
 * listing lets go of both, so neither outlives the next listing. The label is cached against the
 * root's stamp, while readability is asked of the system on each call.
 */
#include "platform/volume/hostvolume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/plainfile.h"
#include "platform/text/dosname.h"
#include "platform/volume/hostpath.h"
#include "platform/volume/mounttable.h"

namespace {

class fd_reader : public byte_reader {
public:
    // The reader takes over the descriptor and its destructor closes it. The size stays the one in
    // status, even if the file grows while it is read.
    fd_reader(int opened, const struct stat& status) : descriptor(opened), size(status.st_size) {}
    ~fd_reader() override { ::close(descriptor); }
    long read(char* buffer, std::size_t count) override {
        for (;;) {
            ssize_t got = ::read(descriptor, buffer, count);
            if (got >= 0) return static_cast<long>(got);
            // A signal that arrives before any byte was read is no error, so the read is tried
            // again.
            if (errno != EINTR) return -1;
        }
    }
    // Data in the page cache comes at once; a file that must be read from
    // its device, an empty pipe, or a system without RWF_NOWAIT says so.
    long read_now(char* buffer, std::size_t count) override {
        struct iovec part = {buffer, count};
        for (;;) {
            // Offset -1 reads at the descriptor's own position and moves it on, so read and
            // read_now can be mixed without losing or repeating bytes.
            ssize_t got = ::preadv2(descriptor, &part, 1, -1, RWF_NOWAIT);
            if (got >= 0) return static_cast<long>(got);
            // Real errors come back as wouldblock too; only read tells them apart, with -1.
            if (errno != EINTR) return wouldblock;
        }
    }
    long long plain_size() const override { return size; }

private:
    int descriptor;
    long long size;
};

}  // namespace

host_folder_volume::host_folder_volume(std::string folder, bool inside) : root(std::move(folder)), contained(inside) {}

std::string host_folder_volume::host_path(const std::string& path) const {
    return path.empty() ? root : path_join(root, path);
}

int host_folder_volume::held_folder::descriptor(const host_folder_volume& owner, std::string_view inner) {
    // After a failed open handle stays -1, so the next call for the same folder tries again.
    if (handle >= 0 && folder == inner) return handle;
    release();
    folder = inner;
    std::string host = owner.host_path(folder);
    // A descriptor handed over here belongs to this object from now on: release closes it just
    // like one opened below.
    handle = host_folders().take_descriptor(host);
    // O_PATH needs no read permission on the folder itself, and such a descriptor is enough as the
    // base for fstatat.
    if (handle < 0) handle = ::open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return handle;
}

void host_folder_volume::held_folder::release() {
    if (handle >= 0) ::close(handle);
    handle = -1;
    folder.clear();
}

void host_folder_volume::let_go_folders() {
    described.release();
    ahead.drop();
    aheadfolder.clear();
}

std::shared_ptr<const folder_listing> host_folder_volume::list(const std::string& folder) {
    let_go_folders();
    return host_folders().listing(host_path(folder));
}

std::shared_ptr<const folder_listing> host_folder_volume::list_to_find(const std::string& folder) {
    let_go_folders();
    return host_folders().listing_to_find(host_path(folder));
}

std::string host_folder_volume::created_name(const std::string& folder, std::string_view name) {
    return host_folders().created_name(host_path(folder), name);
}

std::shared_ptr<const folder_listing> host_folder_volume::list_folders(const std::string& folder) {
    let_go_folders();
    return host_subfolders(host_path(folder));
}

bool host_folder_volume::stat_in(std::string_view folder, const char* name, struct stat* status) {
    int held = described.descriptor(*this, folder);
    // Without a descriptor the whole path is resolved instead, so the answer is still the system's
    // own.
    if (held < 0) return ::stat(host_path(path_join(std::string(folder), name)).c_str(), status) == 0;
    // Flags of 0 follow a symbolic link, as stat does above, so both ways describe the link's
    // target.
    return ::fstatat(held, name, status, 0) == 0;
}

namespace {

bool describe(const struct stat& status, entry_info* out) {
    *out = info_of(status);
    return true;
}

}  // namespace

bool host_folder_volume::info(const std::string& path, entry_info* out) {
    struct stat status;
    if (path.empty()) return ::stat(root.c_str(), &status) == 0 && describe(status, out);
    // For "a/b.txt" the folder is "a" and the name "b.txt"; for "b.txt" the folder is "", the
    // root. The name points into path and ends at its terminator, so it needs no copy.
    std::size_t slash = path.rfind('/');
    std::string_view folder = slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash);
    const char* name = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
    return stat_in(folder, name, &status) && describe(status, out);
}

bool host_folder_volume::info_in(const std::string& folder, const std::string& name, entry_info* out) {
    struct stat status;
    return stat_in(folder, name.c_str(), &status) && describe(status, out);
}

void host_folder_volume::expect_listed(const std::string& folder, const folder_listing& listing) {
    int held = described.descriptor(*this, folder);
    if (held < 0) return;
    ahead.begin(held, listing);
    aheadfolder = folder;
}

bool host_folder_volume::info_listed(const std::string& folder, std::size_t index, const std::string& name,
                                     entry_info* out) {
    // The root's inner path is "", which aheadfolder also holds when nothing was begun. The match
    // then does no harm: take finds no job, returns false, and info_in answers.
    if (folder == aheadfolder && ahead.take(index, name, out)) return true;
    return info_in(folder, name, out);
}

std::unique_ptr<byte_reader> host_folder_volume::open_read(const std::string& path, std::string* why) {
    struct stat status;
    int descriptor = open_plain_file(host_path(path).c_str(), status, why);
    if (descriptor < 0) return nullptr;
    return std::make_unique<fd_reader>(descriptor, status);
}

bool host_folder_volume::admits(const std::string& path) {
    if (!contained) return true;
    // Symbolic links are resolved first, so the test is on where the path really ends up; a path
    // that does not exist gives "" and is refused.
    std::string canonical = host_canonical(host_path(path));
    return !canonical.empty() && host_path_within(canonical, root);
}

std::string host_folder_volume::label() {
    // The label is asked for once per area; a new disc mounted at the
    // folder changes the folder's stamp, so it is read again only then. In
    // an import's step the stamp the root's listing was checked by serves.
    folder_stamp stamp;
    // Without a stamp the answer is "" for this call only; the cached label is kept.
    if (!host_folders().stamp_of(root, &stamp)) return "";
    // Cleared in the kept stamp as well, so a difference in these two fields alone does not have
    // the label read again.
    stamp.seconds = stamp.nanoseconds = 0;
    if (!labelknown || !(stamp == labelstamp)) {
        // Cut after dos_upper, so the limit of 11 holds for the text returned. An empty label is
        // cached too: labelknown tells it from one never read.
        cachedlabel = dos_upper(mount_root_label(root)).substr(0, 11);
        labelstamp = stamp;
        labelknown = true;
    }
    return cachedlabel;
}

std::string host_folder_volume::unreadable_now() { return host_folder_unreadable(root); }

bool host_folder_volume::network() { return folder_on_network(root); }
