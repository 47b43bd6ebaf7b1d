// A disc image read as a CD, read directly, read-only, without mounting
// it: any image that one of the readers of discreaders.h knows by its
// content (ISO 9660, raw dumps, cue sheets, CloneCD, Nero, a CD-ROM drive). Only the primary volume descriptor is
// used, so names are those a DOS CD-ROM driver shows: 8.3, upper case,
// without the version suffix.
//
// An image comes from outside and may be broken anywhere. Every extent is
// checked against the image's size before it is read, directory walks are
// bounded (depth, directory size, loops), and every problem leaves a
// message for the caller's log instead of a crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/volume.h"

struct DiscEntry {
    std::string name;      // 8.3, upper case, ";1" and a closing dot removed
    bool directory = false;
    bool hidden = false;   // the directory record's existence bit
    uint32_t size = 0;     // bytes
    int32_t time = 0;      // modification time, seconds since 1970 (UTC)
    uint32_t extent = 0;   // first logical block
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
    // The entries of a directory, without "." and "..", in the image's
    // order. Entries that cannot be used (outside the image, a directory
    // leading back into its own path) are left out and reported.
    bool list(const std::string& path, std::vector<DiscEntry>& entries);
    // The entry at `path`; the root is a directory named "".
    bool stat(const std::string& path, DiscEntry& entry);
    // A read-only stream over a file's bytes (fclose it); null when the
    // path is no file of the image. Writing to it fails.
    std::FILE* open_file(const std::string& path);

    // The first problem met since the last call, "" when none; a caller
    // logs it and it is forgotten.
    std::string take_error();

private:
    struct state;
    struct streamaccess;
    explicit DiscImage(std::shared_ptr<state> opened);
    std::shared_ptr<state> image;
};

// The volume of a drive that names a disc image file. The image is opened
// when first read and again after a failed attempt, so a broken image is a
// drive that holds nothing and names its problem through take_error().
// Nothing can be written to it.
std::shared_ptr<volume> disc_image_volume(const std::string& hostpath);
