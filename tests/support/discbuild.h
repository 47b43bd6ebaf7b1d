// Builds small disc images for tests: an ISO 9660 image of a folder tree
// made by genisoimage, the same image as a raw BIN/CUE dump, and patches of
// directory records for broken images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// genisoimage -o iso -V label (-hidden name)... (option)... tree; false
// when it failed. `zone`, when not empty, is the TZ under which the dates
// are recorded.
bool MakeIso(const std::filesystem::path& tree, const std::filesystem::path& iso, const std::string& label,
             const std::vector<std::string>& hidden = {}, const std::string& zone = "",
             const std::vector<std::string>& options = {});

// Writes `iso` as raw 2352-byte sectors of mode 1 (user data at 16) or mode
// 2 form 1 (at 24) into base.bin, and base.cue naming it as `binname`
// (the file's own name when empty). Returns the .cue path.
std::filesystem::path MakeBinCue(const std::filesystem::path& iso, const std::filesystem::path& base, int mode,
                                 const std::string& binname = "");

// The same raw mode 1 sectors as a CloneCD dump: base.ccd, base.img and an
// empty base.sub. Returns the .ccd path.
std::filesystem::path MakeCloneCd(const std::filesystem::path& iso, const std::filesystem::path& base);
// `iso` as a Nero image of one track: track at once in mode 2 sectors of
// 2336 bytes (ETNF, old footer) or in 2048-byte sectors (ETN2, new footer),
// or disc at once in raw sectors after a short pregap (DAOX).
enum class NeroLayout { trackmode2, trackmode1, discraw };
std::filesystem::path MakeNrg(const std::filesystem::path& iso, const std::filesystem::path& nrg,
                              NeroLayout layout = NeroLayout::trackmode2);

// The byte offset of the directory record called `name` (as recorded, for
// example "GAMES" or "README.TXT;1") in the directory at block `extent`;
// 0 when there is none.
std::size_t FindRecord(const std::string& image, uint32_t extent, const std::string& name);
// The extent of the root directory, from the primary volume descriptor.
uint32_t RootExtent(const std::string& image);
// The extent a record points at, and a new one written both-endian.
uint32_t RecordExtent(const std::string& image, std::size_t record);
void SetRecordExtent(std::string& image, std::size_t record, uint32_t extent);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
