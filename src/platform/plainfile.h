// Opening a host file that must be a plain file: a list on a CD, an
// archive, a configuration. A named pipe, a device or a folder in its place
// would make a read wait for ever or mean something else, so such an entry
// is told, never read.
#pragma once

#include "platform/internal.h"

#include <sys/types.h>

#include <string>

struct stat;

// Opens `path` for reading without waiting: the descriptor of a regular
// file and its status in `status`; or -1 with `why` (when
// given) saying why not: the system's reason, or what the entry is instead
// of a file.
int open_plain_file(const char* path, struct stat& status, std::string* why);
// The same for `path` relative to the open folder `folder` (or absolute).
int open_plain_file_at(int folder, const char* path, struct stat& status, std::string* why);
// What an entry of `mode` is when it is no regular file ("is a FIFO, not a
// file"); "" for a regular file.
std::string not_a_plain_file(mode_t mode);
