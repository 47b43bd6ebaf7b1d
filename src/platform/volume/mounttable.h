// What the host's mount table tells of a host folder: the label of the
// file system mounted there and whether it lies on a network file system.
#pragma once

#include "platform/internal.h"

#include <string>

// The label of the file system mounted at the canonical folder, as the
// system names it under /dev/disk/by-label, when the folder is the root of
// a mount; "" otherwise or when it has none.
std::string mount_root_label(const std::string& folder);

// Whether the canonical folder lies on a network file system: by the type
// number its file system gives, else by the type of the mount that holds
// it (a FUSE file system tells only by its name there).
bool folder_on_network(const std::string& folder);
