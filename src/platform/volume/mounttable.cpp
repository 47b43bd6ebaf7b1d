/*
 * Answers questions about a canonical folder from /proc/self/mountinfo, read afresh whenever it is
 * needed, by picking the mount that holds the folder. For the label, that mount's device numbers
 * are matched against the block devices linked under /dev/disk/by-label. The network test asks
 * statfs first and turns to the mount table only when the type number is not a listed one. What
 * cannot be read ends as "" or false, not as an error.
 */
#include "platform/volume/mounttable.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/volume/hostpath.h"

namespace {

// One line of /proc/self/mountinfo, the fields read here.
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
        // Three characters must follow the backslash; unless all are octal digits, the backslash
        // is copied as it stands.
        if (text[i] == '\\' && i + 3 < text.size()) {
            std::string digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                // "my\040cd" becomes "my cd": octal 040 is 32, a space. Skipping 3 leaves i on the
                // last digit, and the loop steps past it.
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
        // A varying number of optional fields comes before the lone "-", so the type after it is
        // found by scanning, not by counting.
        while (fields >> word && word != "-") {}
        mount_line mount;
        if (!(fields >> mount.fstype)) continue;
        // "8:1" gives major 8 and minor 1.
        if (std::sscanf(device.c_str(), "%u:%u", &mount.major, &mount.minor) != 2) continue;
        // Unescaped only after the line was split at blanks; a space decoded earlier would cut the
        // mount point in two.
        mount.mountpoint = unescape_octal(mountpoint);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

// The mount that holds the canonical path: the longest mount point above
// it, the later line where mounts are stacked.
const mount_line* mount_holding(const std::vector<mount_line>& mounts, const std::string& path) {
    // With mounts at / and /mnt/cd, the path /mnt/cd/a matches both, and the 7 characters of
    // /mnt/cd beat the 1 of /. The result points into mounts, which must outlive it; it is null
    // when no mount holds the path.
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
            // "My\x20Disc" becomes "My Disc": hex 20 is 32, a space.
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
    // Given the error code, the iterator is simply empty when the folder cannot be opened, where
    // it would otherwise throw; the label is then "".
    for (const auto& link : std::filesystem::directory_iterator("/dev/disk/by-label", failed)) {
        struct stat status;
        // stat follows the link to the device node, whose st_rdev holds the numbers to compare; a
        // dangling link is passed over.
        if (::stat(link.path().c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) continue;
        if (::major(status.st_rdev) == major && ::minor(status.st_rdev) == minor)
            return unescape_hex(link.path().filename().string());
    }
    return "";
}

bool network_magic(long type) {
    // Only the low 32 bits count: a number such as 0xFF534D42 may arrive negative from a signed
    // field, and sign extension to 64 bits would keep it from matching.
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
    // Names are compared whole and in exact case, so a FUSE type not listed here counts as local.
    static const char* const remote[] = {
        "nfs",
        "nfs4",
        "cifs",
        "smb3",
        "smbfs",
        "9p",
        "afs",
        "ceph",
        "coda",
        "ncpfs",
        "lustre",
        "davfs",
        "fuse.sshfs",
        "fuse.rclone",
        "fuse.s3fs",
        "fuse.gcsfuse",
        "fuse.glusterfs",
        "fuse.ceph-fuse",
        "fuse.curlftpfs",
        "fuse.davfs2",
        "fuse.smbnetfs",
        "fuse.goofys",
        "fuse.blobfuse",
        "fuse.juicefs",
    };
    for (const char* name : remote)
        if (type == name) return true;
    return false;
}

}  // namespace

std::string mount_root_label(const std::string& folder) {
    std::vector<mount_line> mounts = read_mounts();
    const mount_line* mount = mount_holding(mounts, folder);
    // Only the mount's own root has the label: with a disc at /mnt/cd, the folder /mnt/cd/music
    // gives "".
    if (mount == nullptr || mount->mountpoint != folder) return "";
    return label_of_device(mount->major, mount->minor);
}

bool folder_on_network(const std::string& folder) {
    struct statfs status;
    // A folder statfs cannot ask about counts as local, and the mount table is not tried.
    if (::statfs(folder.c_str(), &status) != 0) return false;
    if (network_magic(static_cast<long>(status.f_type))) return true;
    std::vector<mount_line> mounts = read_mounts();
    const mount_line* mount = mount_holding(mounts, folder);
    return mount != nullptr && network_fstype(mount->fstype);
}
