#include "platform/volume/hostvolume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/text/dosname.h"

std::string host_canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return "";
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool host_path_within(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path.front() == '/';
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

namespace {

class fd_reader : public byte_reader {
public:
    fd_reader(int opened, const struct stat& status)
        : descriptor(opened), size(S_ISREG(status.st_mode) ? status.st_size : -1) {}
    ~fd_reader() override { ::close(descriptor); }
    long read(char* buffer, std::size_t count) override {
        for (;;) {
            ssize_t got = ::read(descriptor, buffer, count);
            if (got >= 0) return static_cast<long>(got);
            if (errno != EINTR) return -1;
        }
    }
    // Data in the page cache comes at once; a file that must be read from
    // its device, an empty pipe, or a system without RWF_NOWAIT says so.
    long read_now(char* buffer, std::size_t count) override {
        struct iovec part = {buffer, count};
        for (;;) {
            ssize_t got = ::preadv2(descriptor, &part, 1, -1, RWF_NOWAIT);
            if (got >= 0) return static_cast<long>(got);
            if (errno != EINTR) return wouldblock;
        }
    }
    long long plain_size() const override { return size; }

private:
    int descriptor;
    long long size;
};

// One line of /proc/self/mountinfo, the fields this layer needs.
struct mount_line {
    unsigned int major = 0;
    unsigned int minor = 0;
    std::string mountpoint;
    std::string fstype;
};

// Mount points are written with octal escapes (\040 for a space).
std::string unescape_octal(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            std::string digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                result += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::vector<mount_line> read_mounts() {
    std::vector<mount_line> mounts;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, mountroot, mountpoint, word;
        if (!(fields >> id >> parent >> device >> mountroot >> mountpoint)) continue;
        while (fields >> word && word != "-") {}
        mount_line mount;
        if (!(fields >> mount.fstype)) continue;
        if (std::sscanf(device.c_str(), "%u:%u", &mount.major, &mount.minor) != 2) continue;
        mount.mountpoint = unescape_octal(mountpoint);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

// The mount that holds the canonical path: the longest mount point above
// it, the later line where mounts are stacked.
const mount_line* mount_holding(const std::vector<mount_line>& mounts, const std::string& path) {
    const mount_line* best = nullptr;
    for (const mount_line& mount : mounts)
        if (host_path_within(path, mount.mountpoint) &&
            (best == nullptr || mount.mountpoint.size() >= best->mountpoint.size()))
            best = &mount;
    return best;
}

// Names under /dev/disk/by-label are written with \xHH escapes.
std::string unescape_hex(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            result += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
            continue;
        }
        result += text[i];
    }
    return result;
}

std::string label_of_device(unsigned int major, unsigned int minor) {
    std::error_code failed;
    for (const auto& link : std::filesystem::directory_iterator("/dev/disk/by-label", failed)) {
        struct stat status;
        if (::stat(link.path().c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) continue;
        if (::major(status.st_rdev) == major && ::minor(status.st_rdev) == minor)
            return unescape_hex(link.path().filename().string());
    }
    return "";
}

// The label of the file system mounted at the folder, when the folder is
// the root of a mount.
std::string mount_root_label(const std::string& folder) {
    std::vector<mount_line> mounts = read_mounts();
    const mount_line* mount = mount_holding(mounts, folder);
    if (mount == nullptr || mount->mountpoint != folder) return "";
    std::string label = dos_upper(label_of_device(mount->major, mount->minor));
    return label.substr(0, 11);
}

bool network_magic(long type) {
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFUL) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x01021997UL:  // 9p
    case 0x5346414FUL:  // AFS
    case 0x6B414653UL:  // kAFS
    case 0x00C36400UL:  // Ceph
    case 0x73757245UL:  // Coda
    case 0x564CUL:      // NCP
    case 0x0BD00BD0UL:  // Lustre
        return true;
    default:
        return false;
    }
}

bool network_fstype(const std::string& type) {
    static const char* const remote[] = {
        "nfs",        "nfs4",        "cifs",           "smb3",           "smbfs",           "9p",
        "afs",        "ceph",        "coda",           "ncpfs",          "lustre",          "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.s3fs",      "fuse.gcsfuse",   "fuse.glusterfs",  "fuse.ceph-fuse",
        "fuse.curlftpfs", "fuse.davfs2", "fuse.smbnetfs", "fuse.goofys", "fuse.blobfuse", "fuse.juicefs",
    };
    for (const char* name : remote)
        if (type == name) return true;
    return false;
}

}  // namespace

host_folder_volume::host_folder_volume(std::string folder, bool inside)
    : root(std::move(folder)), contained(inside) {}

std::string host_folder_volume::host_path(const std::string& path) const {
    return path.empty() ? root : path_join(root, path);
}

int host_folder_volume::held_folder::descriptor(const host_folder_volume& owner, std::string_view inner) {
    if (handle >= 0 && folder == inner) return handle;
    release();
    folder = inner;
    std::string host = owner.host_path(folder);
    handle = host_folders().take_descriptor(host);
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

std::shared_ptr<const folder_listing> host_folder_volume::list_folders(const std::string& folder) {
    let_go_folders();
    return host_subfolders(host_path(folder));
}

bool host_folder_volume::stat_in(std::string_view folder, const char* name, struct stat* status) {
    int held = described.descriptor(*this, folder);
    if (held < 0) return ::stat(host_path(path_join(std::string(folder), name)).c_str(), status) == 0;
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
    if (folder == aheadfolder && ahead.take(index, name, out)) return true;
    return info_in(folder, name, out);
}

std::unique_ptr<byte_reader> host_folder_volume::open_read(const std::string& path) {
    int descriptor = ::open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::make_unique<fd_reader>(descriptor, status);
}

bool host_folder_volume::admits(const std::string& path) {
    if (!contained) return true;
    std::string canonical = host_canonical(host_path(path));
    return !canonical.empty() && host_path_within(canonical, root);
}

std::string host_folder_volume::label() {
    // The label is asked for once per area; a new disc mounted at the
    // folder changes the folder's stamp, so it is read again only then. In
    // an import's step the stamp the root's listing was checked by serves.
    folder_stamp stamp;
    if (!host_folders().stamp_of(root, &stamp)) return "";
    stamp.seconds = stamp.nanoseconds = 0;
    if (!labelknown || !(stamp == labelstamp)) {
        cachedlabel = mount_root_label(root);
        labelstamp = stamp;
        labelknown = true;
    }
    return cachedlabel;
}

bool host_folder_volume::network() {
    struct statfs status;
    if (::statfs(root.c_str(), &status) != 0) return false;
    if (network_magic(static_cast<long>(status.f_type))) return true;
    std::vector<mount_line> mounts = read_mounts();
    const mount_line* mount = mount_holding(mounts, root);
    return mount != nullptr && network_fstype(mount->fstype);
}
