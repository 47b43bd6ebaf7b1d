// What the fuzz targets share: a private folder for the files each input
// becomes, and the drives of an import over it (E: the CD, C: Telegard's
// data path, the FA folder and the log).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/records.h"
#include "platform/disc/discimage.h"

// The process's own folder, made on first use and removed at exit.
const std::filesystem::path& FuzzRoot();
// The CD folder (drive E:) and the output folder (drive C:, the current
// directory), mapped on first use.
const std::filesystem::path& FuzzCD();
const std::filesystem::path& FuzzOut();

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Empties a folder (made when missing).
void EmptyFolder(const std::filesystem::path& folder);
// Forgets what the last input wrote: the FA folder and FAREAS.DAT.
void ForgetOutput();
// What an import may leave: whole 411-byte records in FAREAS.DAT, plain
// files in the FA folder, nothing else anywhere. Anything else is a fault,
// and the target stops with a crash so that the fuzzer keeps the input.
void CheckOutput();

// A configuration whose log goes nowhere, so that millions of runs do not
// fill the disk.
genconfigstruct FuzzConfig();

// Reads every directory of an image (to a bounded depth) as a drive reads
// it, and for its folders alone as a walk does; looks every entry up again
// by its path and reads every file whole, twice, in pieces of two sizes.
// Stops with a crash on an entry that a second lookup does not find or
// describes otherwise, a walk's folders that differ from the directory's,
// or a file whose two readings differ.
void WalkImage(DiscImage& image);
