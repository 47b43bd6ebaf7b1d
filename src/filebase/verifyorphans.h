// The .FA and .FAD files in the FA folders of a file base that no area
// names: what a run ended half-way (killed, a full disk) can leave behind.
// They hold base names that a later import then passes over.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

// The DOS path of every such file, folder by folder in the order the areas
// name their folders, each folder's in the order DOS lists them. Only FA
// folders on a drive of the map (or the current folder, for an empty FA
// location) are looked in; names are compared as DOS compares them.
std::vector<std::string> OrphanAreaFiles(const std::vector<farearec>& areas);
