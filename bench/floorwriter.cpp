/*
 * Writes files of planned sizes with mostly filler content, through four buffered outputs that
 * share one design. The calls go in a fixed order: beginarea, file for each listed file, endarea,
 * and finish after the last area. The .FA and .FAD outputs are reopened for each area, while
 * FAREAS.DAT stays open from the constructor to finish. A failed open or write ends the process
 * with status 4.
 */
#include "floorwriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "floorsync.h"

namespace {

constexpr std::size_t buffersize = 64 * 1024;
constexpr std::size_t filerecordsize = 93;
constexpr std::size_t arearecordsize = 411;

int OpenFolder(const std::string& path) {
    // The result of mkdir is ignored because the folder may exist already; the open below decides
    // whether it can be used.
    mkdir(path.c_str(), 0755);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(4);
    }
    return fd;
}

}  // namespace

floorwriter::output::output() : buffer(buffersize, 'x') {}

bool floorwriter::output::open(int folder, const char* name) {
    fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    used = 0;
    return fd >= 0;
}

void floorwriter::output::flush() {
    std::size_t done = 0;
    // write(2) may take only part of the buffer, so the loop goes on from where it stopped.
    while (done < used) {
        ssize_t wrote = ::write(fd, buffer.data() + done, used - done);
        if (wrote <= 0) std::exit(4);
        done += static_cast<std::size_t>(wrote);
    }
    used = 0;
}

void floorwriter::output::put(const void* bytes, std::size_t count) {
    // Makes room by flushing once, so `count` must not exceed the 64 KB buffer; the records put
    // here are 93 and 411 bytes.
    if (used + count > buffer.size()) flush();
    std::memcpy(buffer.data() + used, bytes, count);
    used += count;
}

// Description bytes: what they say costs the import, not the floor.
void floorwriter::output::fill(std::size_t count) {
    // Unlike put, takes any length by filling the buffer piece by piece: 70,000 bytes into an
    // empty one become 65,536, a flush, and 4,464 left waiting.
    while (count > 0) {
        if (used == buffer.size()) flush();
        std::size_t part = std::min(count, buffer.size() - used);
        std::memset(buffer.data() + used, 'x', part);
        used += part;
        count -= part;
    }
}

void floorwriter::output::close() {
    if (fd < 0) return;
    flush();
    ::close(fd);
    fd = -1;
}

// `plan` is kept as a reference, so the caller's floorplan must outlive the writer.
floorwriter::floorwriter(const std::string& out, const floorplan& wanted) : plan(wanted), outpath(out) {
    outfolder = OpenFolder(out);
    fafolder = OpenFolder(out + "/fa");
    datafolder = OpenFolder(out + "/data");
    if (!fareas.open(datafolder, "FAREAS.DAT")) std::exit(4);
}

floorwriter::~floorwriter() {
    finish();
    for (int fd : {fafolder, datafolder, outfolder})
        if (fd >= 0) ::close(fd);
}

bool floorwriter::beginarea(const std::string& name) {
    current = plan.find(name);
    // After false no area is current, and neither file nor endarea may be called.
    if (current == nullptr) return false;
    char file[64];
    std::snprintf(file, sizeof file, "%s.FA", current->name.c_str());
    if (!records.open(fafolder, file)) std::exit(4);
    std::snprintf(file, sizeof file, "%s.FAD", current->name.c_str());
    if (!texts.open(fafolder, file)) std::exit(4);
    // The plan holds only sizes, so the number of files comes from the .FA: 930 bytes are 10
    // records. With 1,005 bytes of .FAD each file then gets 100, and endarea adds the last 5.
    long files = current->fabytes / static_cast<long>(filerecordsize);
    pertext = files > 0 ? current->fadbytes / files : 0;
    written = 0;
    return true;
}

void floorwriter::file(int64_t size, int64_t mtime) {
    unsigned char record[filerecordsize] = {};
    std::memcpy(record + 19, &size, 4);
    std::memcpy(record + 27, &mtime, 4);
    records.put(record, sizeof record);
    texts.fill(static_cast<std::size_t>(pertext));
    ++written;
}

void floorwriter::endarea() {
    texts.fill(static_cast<std::size_t>(current->fadbytes - pertext * written));
    records.close();
    texts.close();
    unsigned char arearecord[arearecordsize] = {};
    fareas.put(arearecord, sizeof arearecord);
    current = nullptr;
}

void floorwriter::finish() {
    if (finished) return;
    // Set first so that the destructor's call does nothing after an explicit finish.
    finished = true;
    fareas.close();
    if (!log.open(outfolder, "PELMO.LOG")) std::exit(4);
    log.fill(static_cast<std::size_t>(plan.logbytes));
    log.close();
    // Comes after every close, since syncfs cannot reach bytes still waiting in an output's own
    // buffer.
    SyncWritten(outpath);
}
