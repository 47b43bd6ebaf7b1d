// Every floor ends as the import does before it tells its result: with one
// syncfs of the file system written (the import makes one for each file
// system it wrote), so that the disk's share of the time counts on both
// sides.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void SyncWritten(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        std::perror(folder.c_str());
        std::exit(4);
    }
    ::close(fd);
}
