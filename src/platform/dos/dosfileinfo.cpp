#include "platform/dos/dosfileinfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/dos/dosfilehint.h"
#include "platform/dos/doslocate.h"
#include "platform/volume/foldercache.h"
#include "platform/volume/hostpath.h"

using namespace doslayer;

namespace {

// What dos_file_info gives of a file the volume describes.
bool answer(const entry_info& info, uint32_t* size, int32_t* mtime) {
    if (size != nullptr) *size = info.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(info.size);
    if (mtime != nullptr) *mtime = clamp_time(info.mtime);
    return true;
}

}  // namespace

bool dos_file_info(const char* path, uint32_t* size, int32_t* mtime) {
    entry_info info;
    // The import asks this for every file of a CD: the stat of the entry
    // shows that what the cached listings say is still so.
    bool found = false;
    {
        folder_cache::trusting quick(host_folders());
        const folder_entry* entry = find_in_last_folder(path);
        const found_entry& folder = last_folder().folder;
        found = entry != nullptr && folder.where->info_in(folder.inner, entry->name, &info);
    }
    found_entry entry;
    if (!found && (!find_file(path, &entry) || !entry.where->info(entry.inner, &info))) return false;
    return answer(info, size, mtime);
}

struct DosFolderFiles::folder {
    std::string dosfolder;
    folderhint hint;  // empty: every name goes by the path
    // The plain entry last looked up and the name it was looked up by:
    // the import asks shown_alone and then info of each name.
    std::string lastname;
    const folder_entry* lastentry = nullptr;

    const folder_entry* plain(std::string_view name) {
        if (lastname != name) {
            lastname = name;
            lastentry = plain_entry(hint, name);
        }
        return lastentry;
    }
};

DosFolderFiles::DosFolderFiles(std::string dosfolder) : found(std::make_unique<folder>()) {
    found->dosfolder = std::move(dosfolder);
    const std::string& path = found->dosfolder;
    if (path.empty() || last_separator(path) != path.size() - 1) return;
    // Found as dos_file_info finds the folder of the file it is asked for.
    folder_cache::trusting quick(host_folders());
    found->hint = hint_for(path);
    // The list's files are asked for one by one: the volume may find
    // them ahead.
    if (found->hint.listing != nullptr)
        found->hint.folder.where->expect_listed(found->hint.folder.inner, *found->hint.listing);
}

DosFolderFiles::~DosFolderFiles() {
    if (found->hint.listing != nullptr) found->hint.folder.where->done_listed();
}

bool DosFolderFiles::info(std::string_view name, uint32_t* size, int32_t* mtime) {
    const folderhint& hint = found->hint;
    entry_info info;
    bool plain = false;
    // A name with a separator in it goes down into another folder.
    bool separated =
        std::memchr(name.data(), '\\', name.size()) != nullptr || std::memchr(name.data(), '/', name.size()) != nullptr;
    if (hint.listing != nullptr && !separated) {
        folder_cache::trusting quick(host_folders());
        const folder_entry* entry = found->plain(name);
        plain = entry != nullptr &&
                hint.folder.where->info_listed(hint.folder.inner, hint.listing->index_of(*entry), entry->name, &info);
    }
    if (!plain) return dos_file_info((found->dosfolder + std::string(name)).c_str(), size, mtime);
    return answer(info, size, mtime);
}

bool DosFolderFiles::shown_alone(std::string_view name) {
    const folderhint& hint = found->hint;
    if (hint.listing == nullptr || last_separator(name) != std::string_view::npos) return false;
    const folder_entry* entry = found->plain(name);
    return entry != nullptr && hint.listing->sharing_dos_name(*entry).empty();
}

bool dos_is_folder(const char* path) {
    found_entry entry;
    return find_path(path, &entry) && entry.folder;
}

bool dos_file_readable(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    if (!host.empty()) return ::access(host.c_str(), R_OK) == 0;
    return entry.where->open_read(entry.inner) != nullptr;
}

bool dos_file_found(const char* path) {
    found_entry entry;
    return find_file(path, &entry);
}

std::string dos_folder_unreadable(const char* path) {
    found_entry entry;
    if (!find_path(path, &entry) || !entry.folder) return "";
    std::string host = entry.where->host_path(entry.inner);
    return host.empty() ? "" : host_folder_unreadable(host);
}

bool dos_file_marked_read_only(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    struct stat status {};
    if (host.empty() || ::stat(host.c_str(), &status) != 0) return false;
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void dos_remove_all(const std::vector<std::string>& paths,
                    const std::function<void(std::size_t index, dos_removal outcome)>& done) {
    // A file not found has no host path; one on a disc has an empty one.
    std::vector<std::optional<std::string>> hosts;
    hosts.reserve(paths.size());
    for (const std::string& path : paths) {
        found_entry entry;
        if (find_file(path.c_str(), &entry))
            hosts.emplace_back(entry.where->host_path(entry.inner));
        else
            hosts.emplace_back();
    }
    for (std::size_t index = 0; index < hosts.size(); ++index) {
        const std::string host = hosts[index].value_or("");
        dos_removal outcome = dos_removal::removed;
        if (!hosts[index])
            outcome = dos_removal::missing;
        else if (host.empty())
            outcome = dos_removal::failed;
        else if (::unlink(host.c_str()) != 0)
            outcome = errno == ENOENT ? dos_removal::missing : dos_removal::failed;
        // The files still to go were found already: a folder forgotten now
        // is read again only by whoever asks next.
        if (outcome == dos_removal::removed) host_folders().forget(host_folder_of(host));
        done(index, outcome);
    }
}

bool dos_remove(const char* path) {
    found_entry entry;
    if (!find_file(path, &entry)) return false;
    std::string host = entry.where->host_path(entry.inner);
    if (host.empty() || ::unlink(host.c_str()) != 0) return false;
    host_folders().forget(host_folder_of(host));
    return true;
}
