/*
 * Answers questions about drives from the drive map: one with a root folder is judged by the host
 * file system, one without by its volume. No current drive is stored: dos_getdisk works it out
 * from the current folder at each call, and dos_setdisk and dos_getcwd build on that. The only
 * state kept here is the folder last left on each drive, which dos_setdisk saves and goes back to.
 */
#include "platform/dos/dosdrive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/dos/doslocate.h"
#include "platform/dos/drivemap.h"
#include "platform/volume/hostpath.h"

using namespace doslayer;

namespace {

std::array<std::string, drivecount>& remembered_folders() {
    static std::array<std::string, drivecount> folders;
    return folders;
}

}  // namespace

void dos_forget_drive_folders() {
    for (std::string& folder : remembered_folders()) folder.clear();
}

bool dos_drive_exists(int drive) {
    std::string root = drive_root(drive);
    if (root.empty()) return drive_volume(drive) != nullptr;
    struct stat status;
    return ::stat(root.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool dos_drive_is_network(int drive) {
    std::shared_ptr<volume> files = drive_volume(drive);
    return files != nullptr && files->network();
}

int dos_getdisk() {
    std::string folder = current_folder();
    if (folder.empty()) return -1;
    int best = -1;
    std::size_t bestlength = 0;
    // Roots may nest, so the longest one wins: with C: on /bbs and D: on /bbs/files, the folder
    // /bbs/files/up is on D:. When two drives share a root, the lower letter is kept.
    for (int drive = 2; drive < drivecount; ++drive) {
        std::string root = drive_root(drive);
        if (root.empty() || !host_path_within(folder, root)) continue;
        if (best < 0 || root.size() > bestlength) {
            best = drive;
            bestlength = root.size();
        }
    }
    return best;
}

bool dos_setdisk(int drive) {
    std::string root = drive_root(drive);
    if (root.empty() || !dos_drive_exists(drive)) return false;
    int current = dos_getdisk();
    if (current == drive) return true;
    // Saved before the chdir below, which changes what current_folder gives.
    if (current >= 0) remembered_folders()[current] = current_folder();
    std::string target = remembered_folders()[drive];
    // The remembered folder may be gone, or outside the root if the drive was mapped anew; the
    // root is then used instead.
    if (target.empty() || !host_path_within(target, root) || ::chdir(target.c_str()) != 0)
        return ::chdir(root.c_str()) == 0;
    return true;
}

bool dos_current_folder_usable() {
    std::string folder = current_folder();
    struct stat status {};
    return !folder.empty() && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(folder.c_str(), R_OK | X_OK) == 0;
}

bool dos_getcwd(char* buffer, std::size_t size) {
    std::string folder = current_folder();
    if (folder.empty()) return false;
    std::string text = folder;
    int drive = dos_getdisk();
    if (drive >= 0) {
        std::string root = drive_root(drive);
        // Skips the root and its slash: /bbs/tg under /bbs leaves "tg". The root "/" is itself the
        // slash, and in the root folder itself std::min keeps substr from throwing.
        std::string rest = folder.substr(root == "/" ? 1 : std::min(folder.size(), root.size() + 1));
        for (char& c : rest)
            if (c == '/') c = '\\';
        text = std::string(1, static_cast<char>('A' + drive)) + ":\\" + rest;
    }
    if (buffer == nullptr || text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool dos_chdir(const char* path) {
    found_entry entry;
    if (!find_path(path, &entry) || !entry.folder) return false;
    std::string host = entry.where->host_path(entry.inner);
    // A folder inside a disc image has no host path, so it cannot become current.
    return !host.empty() && ::chdir(host.c_str()) == 0;
}

std::string dos_drive_error(int drive) {
    std::string unusable = drive_problem(drive);
    if (!unusable.empty()) return std::string(1, static_cast<char>('A' + drive)) + ": cannot be used: " + unusable;
    std::shared_ptr<volume> files = drive_volume(drive);
    return files == nullptr ? "" : files->take_error();
}

std::string dos_drive_root_unreadable(int drive) {
    std::shared_ptr<volume> files = drive_volume(drive);
    return files == nullptr ? "" : files->unreadable_now();
}

std::string dos_volume_label(int drive) {
    std::shared_ptr<volume> files = drive_volume(drive);
    return files == nullptr ? "" : files->label();
}
