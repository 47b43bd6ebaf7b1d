// What the drives tell of their files: a file's size and time, one
// folder's files asked for by name in turn, whether a file can be read,
// and the removal of a file.
#pragma once

// One of the DOS services that platform/dos/dosfs.h gathers: the rooms
// above include that header, not this one.
#if !defined(PELMO_PLATFORM_INTERNALS) && !defined(PELMO_DOS_SERVICES)
#error "include platform/dos/dosfs.h"
#endif

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Size and modification time (seconds since 1970) of an existing file.
bool dos_file_info(const char* path, uint32_t* size, int32_t* mtime);

// dos_file_info for one folder's files asked for one after another by name,
// as an import asks for every file a list names: the folder is found once,
// not again from its path for every file. A name that is not a plain file
// of the folder's listing is asked through the whole path, as
// dos_file_info would ask it (an alias, a cut name, a link).
class DosFolderFiles {
public:
    // `dosfolder` is a DOS path that ends in a backslash.
    explicit DosFolderFiles(std::string dosfolder);
    ~DosFolderFiles();
    DosFolderFiles(const DosFolderFiles&) = delete;
    DosFolderFiles& operator=(const DosFolderFiles&) = delete;

    bool info(std::string_view name, uint32_t* size, int32_t* mtime);
    // True when the folder's listing shows `name` as a plain file that no
    // other entry shares its DOS name with; false when it shares one or
    // the listing cannot tell, and dos_names_shared is to be asked. The
    // import asks this of every file: asking the whole path lists the
    // folder again, which lets go of the files described ahead.
    bool shown_alone(std::string_view name);

private:
    struct folder;
    std::unique_ptr<folder> found;
};

// Whether the path names a folder on its drive (found as DOS finds it:
// exact name, case folded, alias or 8.3 cut).
bool dos_is_folder(const char* path);

// Whether the file can be opened for reading; nothing is created.
bool dos_file_readable(const char* path);
// Whether DOS finds a file (no folder) by the path, whether or not it can
// be read: a list that is there but cannot be read is an error, not a
// list the CD lacks.
bool dos_file_found(const char* path);
// Why the folder at `path`, which DOS finds, cannot be listed now (its mode
// forbids it, the disc went away): the system's reason; "" when it can be,
// or when it is not a folder of a host folder's drive.
std::string dos_folder_unreadable(const char* path);
// Whether the file exists and its owner made it read-only: no write bit
// in its mode, however the process itself could write it (root can).
bool dos_file_marked_read_only(const char* path);
bool dos_remove(const char* path);
// What became of one file of dos_remove_all.
enum class dos_removal { removed, missing, failed };
// Removes every file of `paths`, each found as dos_remove finds it, but all
// found before the first goes: a folder is read once for all its files,
// not again after every removal. `done` hears of each file, in order, as
// soon as it is dealt with.
void dos_remove_all(const std::vector<std::string>& paths,
                    const std::function<void(std::size_t index, dos_removal outcome)>& done);
