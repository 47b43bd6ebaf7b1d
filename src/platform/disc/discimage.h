// The disc room (platform/disc): disc images and CD-ROM drives read as
// CDs, without mounting them: the image drive below, where the sectors of
// each kind of image lie, telling the kinds apart by their content, and
// one reader per kind. It uses the volume and text rooms and libcdio's
// ISO 9660 library; only the DOS room uses it.
//
// A disc image read as a CD, read directly, read-only, without mounting
// it: any image that one of the readers of discreaders.h knows by its
// content (ISO 9660, raw dumps, cue sheets, CloneCD, Nero, a CD-ROM
// drive). Only the primary volume descriptor is
// used, so names are those a DOS CD-ROM driver shows: 8.3, upper case,
// without the version suffix.
//
// An image comes from outside and may be broken anywhere. Every extent is
// checked against the image's size before it is read, directory walks are
// bounded (depth, directory size, loops), and every problem leaves a
// message for the caller's log instead of a crash.
#pragma once

#include "platform/internal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/volume/volume.h"

struct DiscEntry {
    std::string name;  // 8.3, upper case, ";1" and a closing dot removed
    bool directory = false;
    bool hidden = false;  // the directory record's existence bit
    uint32_t size = 0;    // bytes
    int32_t time = 0;     // modification time, seconds since 1970 (UTC)
    uint32_t extent = 0;  // first logical block
};

struct disc_directory;  // one directory's records as read from the image
struct disc_record;     // what one of them says of an entry

// One directory of an image as reached by one path, read once: the
// listing the DOS layer looks its names up in, and what the records say
// of each entry. A date is decoded only for the entries asked about: an
// import asks about the listed files, not about every entry of a CD.
class DiscFolder {
public:
    const std::shared_ptr<const folder_listing>& listing() const { return entries; }
    // The entry of this name, in any case; false when the folder holds none.
    bool find(std::string_view name, DiscEntry& entry) const;

private:
    friend class DiscImage;
    const disc_record* record(std::string_view name) const;

    std::shared_ptr<const disc_directory> directory;
    std::shared_ptr<const folder_listing> entries;  // tagged with their records
    std::string path;                               // as asked, for messages
};

class DiscImage {
public:
    // Opens an image of any kind; null, with the reason in `error`, when the
    // file is no readable ISO 9660 image.
    static std::unique_ptr<DiscImage> open(const std::string& hostpath, std::string& error);
    ~DiscImage();
    DiscImage(const DiscImage&) = delete;
    DiscImage& operator=(const DiscImage&) = delete;

    // The primary volume descriptor's volume identifier, trailing spaces
    // removed, at most 11 characters.
    const std::string& volume_id() const;

    // Paths inside the image: components separated by "\" or "/", matched
    // case-insensitively; "" and "\" are the root; ".." stops at the root.
    // The entry at `path`; the root is a directory named "".
    bool stat(const std::string& path, DiscEntry& entry);

    // The directory at `path` for a caller that asks about many of its
    // entries (a drive): its entries without "." and "..", in the image's
    // order, each name once. Entries that cannot be used (outside the
    // image, a directory leading back into its own path) are left out and
    // reported. Null when the path is no directory.
    std::shared_ptr<const DiscFolder> folder(const std::string& path);
    // The folders alone of the directory at `path`, for a walk of the
    // tree: the directory is read without making entries for its files
    // and without being kept, as the walk passes through every directory
    // of a CD once and would push out those about to be used. The same
    // problems are reported as by a full read.
    std::shared_ptr<const folder_listing> subfolders(const std::string& path);
    // The bytes of the file `name` of the folder; null when the folder holds
    // no file of that name. A read of whole blocks goes to the image in one
    // piece; the reader stays usable after the image object is gone.
    std::unique_ptr<byte_reader> open_reader(const DiscFolder& folder, std::string_view name);

    // Why the image cannot be read now: its first volume descriptor is
    // read again from the file or device (a disc taken out, an image cut
    // short); "" while it can be.
    std::string unreadable_now();

    // The first problem met since the last call, "" when none; a caller
    // logs it and it is forgotten.
    std::string take_error();

private:
    struct state;
    struct filereader;
    explicit DiscImage(std::shared_ptr<state> opened);
    std::shared_ptr<state> image;
};

// The volume of a drive that names a disc image file. The image is opened
// when first read and again after a failed attempt, so a broken image is a
// drive that holds nothing and names its problem through take_error().
// Nothing can be written to it.
std::shared_ptr<volume> disc_image_volume(const std::string& hostpath);
