// The volume room (platform/volume): what a drive is made of. The volume
// interface below, folder listings folded for DOS lookups, the bounded
// cache of host folders, the host folder volume, the host's mount table
// and the stats made ahead on threads of their own. It uses the text room
// and the single-file services; only the disc and DOS rooms use it.
//
// What a drive is made of, seen from the DOS services: a volume that can
// list a folder, describe an entry and open a file for reading. A host
// folder is one kind of volume, a disc image another, so the DOS layer
// above finds and describes the entries of every drive alike and reads
// their files through the volume. Where an entry is a host file or folder
// it may use the host path instead: to write or remove a file, to read a
// binary file through a stream, to make a folder the current one.
//
// Paths inside a volume are the real names of the components joined by "/",
// without a leading one; "" is the volume's root.
#pragma once

#include "platform/internal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/volume/folderlisting.h"

// A name inside a folder: a volume's inner path ("" its root) or a host
// folder ("/" the host's root) followed by "/" and the name.
std::string path_join(const std::string& folder, const std::string& name);

struct entry_info {
    bool folder = false;
    bool readonly = false;
    uint64_t size = 0;
    int64_t mtime = 0;  // seconds since 1970
};

// Bytes of a file opened for reading.
class byte_reader {
public:
    virtual ~byte_reader() = default;
    // Reads up to count bytes: the number read, 0 at the end, -1 on error.
    virtual long read(char* buffer, std::size_t count) = 0;
    // As read, but only what can be had without waiting for the device:
    // wouldblock when the read would have to wait (or the source cannot
    // tell), so that the caller can show its screen first.
    static constexpr long wouldblock = -2;
    virtual long read_now(char*, std::size_t) { return wouldblock; }
    // The size of a plain file as it was opened; -1 for a source that cannot
    // tell, which must not be read ahead of what is asked.
    virtual long long plain_size() const { return -1; }
    // Moves to `offset` bytes from the start, for a caller that reads a
    // file out of order (a picture's header, an archive's directory); a
    // read past the end finds the end. False for a reader that cannot: a
    // host file's, which such a caller opens by its host path instead.
    virtual bool seek(uint64_t /*offset*/) { return false; }
};

class volume {
public:
    virtual ~volume() = default;
    // The folder's listing; null when it is no folder or cannot be read.
    // The listing stays valid for as long as the pointer is held.
    virtual std::shared_ptr<const folder_listing> list(const std::string& folder) = 0;
    // The folder's listing for finding a name in it: it may leave out files
    // this program created there, which created_name then finds.
    virtual std::shared_ptr<const folder_listing> list_to_find(const std::string& folder) { return list(folder); }
    // The name of a file this program created in the folder that `name`
    // finds and list_to_find left out; "" when there is none.
    virtual std::string created_name(const std::string& /*folder*/, std::string_view /*name*/) { return ""; }
    // A listing holding the folders of a folder, for a walk of a tree,
    // which passes over any files and links it holds as well. By default
    // the folders alone (no links): a walk passes through every folder of
    // a CD once, and caching whole listings of them would only push out
    // the listings the import is about to use.
    virtual std::shared_ptr<const folder_listing> list_folders(const std::string& folder) {
        std::shared_ptr<const folder_listing> all = list(folder);
        if (all == nullptr) return nullptr;
        auto folders = std::make_shared<folder_listing>();
        for (std::size_t index = 0; index < all->size(); ++index)
            if (all->at(index).folder && !all->at(index).link) folders->add(all->at(index));
        return folders;
    }
    // What the entry at `path` is; false when there is none.
    virtual bool info(const std::string& path, entry_info* out) = 0;
    // The same for the entry `name` of `folder`, for a caller that holds
    // the two apart: an import asks it for every file of a CD.
    virtual bool info_in(const std::string& folder, const std::string& name, entry_info* out) {
        return info(path_join(folder, name), out);
    }
    // The caller is about to ask for the entries of `folder`, as `listing`
    // lists them, one by one (info_listed): a volume may find them ahead.
    virtual void expect_listed(const std::string& /*folder*/, const folder_listing& /*listing*/) {}
    // The caller is done with the entries expect_listed announced: what the
    // volume holds of the folder (an open descriptor) is let go, so that
    // nothing keeps a CD busy once its import is over.
    virtual void done_listed() {}
    // info_in for the entry at `index` of the listing last given to
    // expect_listed for `folder`.
    virtual bool info_listed(const std::string& folder, std::size_t /*index*/, const std::string& name,
                             entry_info* out) {
        return info_in(folder, name, out);
    }
    // The bytes of the file at `path`; null when it is no file or cannot be
    // opened, and then `why` (when given) says what stands in the way: the
    // system's reason, or what the entry is instead of a file.
    virtual std::unique_ptr<byte_reader> open_read(const std::string& path, std::string* why = nullptr) = 0;
    // Whether a path reached through a symbolic link still lies inside
    // the volume.
    virtual bool admits(const std::string& path) = 0;
    // The host path of an entry, "" for volumes whose files are not host
    // files (they cannot be written).
    virtual std::string host_path(const std::string& path) const = 0;
    // The file system label, at most 11 characters, "" when none.
    virtual std::string label() = 0;
    // Whether the volume lies on a network file system.
    virtual bool network() = 0;
    // Why the volume cannot be read now, asked past every cached listing
    // (its folder or disc gone, its image cut short): the reason, "" while
    // it can be.
    virtual std::string unreadable_now() = 0;
    // The first problem met since the last call, for the log; "" when none.
    virtual std::string take_error() { return ""; }
};
