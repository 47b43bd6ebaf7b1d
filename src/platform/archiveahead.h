// The descriptions inside a folder's archives read ahead on the helper
// thread that makes the stats ahead, in the order the caller asks for
// them: the archive description search reads every archive of a CD, and
// reading each on the import's own thread was most of its time. With a
// single processor to run on, each is read when it is asked for.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/archive.h"

class archive_ahead {
public:
    // The helper reads at most this many archives past the one asked for
    // last: what it read waits in memory until it is asked for.
    static constexpr unsigned window = 16;
    // At most this many archives of a folder are read ahead; the others
    // are read when they are asked for.
    static constexpr std::size_t most = 4096;

    // Whether anything is read ahead: false on a single processor.
    static bool helped();

    // `paths`: the DOS paths of the archives, in the order they will be
    // asked for; each is read with at most `limit` bytes of its text.
    archive_ahead(const std::vector<std::string>& paths, std::size_t limit);
    ~archive_ahead();
    archive_ahead(const archive_ahead&) = delete;
    archive_ahead& operator=(const archive_ahead&) = delete;

    // read_archive_description(path, limit) for `path`, the paths' entry
    // at `index`: what the helper read, when the file is still the one it
    // read; otherwise read here, now.
    archive_description read(std::size_t index, const char* path);

    struct job;

private:
    std::size_t textlimit;
    std::shared_ptr<job> current;
};
