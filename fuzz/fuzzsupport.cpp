/*
 * Gives the fuzz targets a private temporary tree and the checks they run over it. The first call
 * for any of the folders makes the tree and maps the drives, and later calls hand back stored
 * paths. CheckOutput holds what lies on disk against the names allowed there, while WalkImage
 * needs no expected result: it puts the same question to the image reader in two ways and traps
 * when the answers differ. A failed check crashes the process; a failed setup throws.
 */
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/text/dosname.h"
#include "support/importsetup.h"

namespace fs = std::filesystem;

namespace {

// Empty until MakeRoot has run, which is how FuzzRoot knows that the tree is still to be made.
fs::path root;

// Runs as an exit handler, where an escaping exception would end in std::terminate, so errors go
// into a code that is dropped.
void RemoveRoot() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void MakeRoot() {
    // mkdtemp overwrites the six X's in place, so the pattern must be writable and afterwards
    // holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "pelmo-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    std::atexit(RemoveRoot);
    fs::create_directories(root / "cd");
    // The fuzzer reads its corpus by relative paths: the current folder
    // stays where it was.
    fs::path current = fs::current_path();
    MapImportDrives((root / "cd").string(), (root / "out").string());
    fs::current_path(current);
}

}  // namespace

const fs::path& FuzzRoot() {
    if (root.empty()) MakeRoot();
    return root;
}

const fs::path& FuzzCD() {
    static const fs::path cd = FuzzRoot() / "cd";
    return cd;
}

const fs::path& FuzzOut() {
    static const fs::path out = FuzzRoot() / "out";
    return out;
}

// Mode "wb" truncates, so a short input keeps no tail of a longer one before it. The parent folder
// must exist already.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void EmptyFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
}

// Only FAREAS.DAT goes from the data folder; a CONFIG.TG there stays for the next input.
void ForgetOutput() {
    EmptyFolder(FuzzOut() / "fa");
    std::error_code ignored;
    fs::remove(FuzzOut() / "data" / "FAREAS.DAT", ignored);
}

namespace {

[[noreturn]] void Fault(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

bool IsTelegardFile(const fs::path& path) {
    std::string extension = dos_upper(path.extension().string());
    return extension == ".FA" || extension == ".FAD" || extension == ".DAT";
}

}  // namespace

void CheckOutput() {
    std::error_code missing;
    // A missing file sets the code and passes, as does an empty one; 822 bytes are two records,
    // 823 a fault.
    auto size = fs::file_size(FuzzOut() / "data" / "FAREAS.DAT", missing);
    if (!missing && size % 411 != 0) Fault("FAREAS.DAT holds " + std::to_string(size) + " bytes, not whole records");
    for (const fs::directory_entry& entry : fs::directory_iterator(FuzzRoot()))
        if (entry.path() != FuzzCD() && entry.path() != FuzzOut()) Fault("written outside: " + entry.path().string());
    for (const fs::directory_entry& entry : fs::directory_iterator(FuzzOut())) {
        std::string name = entry.path().filename().string();
        if (name != "fa" && name != "data" && name != importlogname) Fault("written outside: " + entry.path().string());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(FuzzOut() / "data")) {
        std::string name = entry.path().filename().string();
        if (name != "CONFIG.TG" && name != "FAREAS.DAT") Fault("written outside: " + entry.path().string());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(FuzzOut() / "fa"))
        if (!entry.is_regular_file() || !IsTelegardFile(entry.path()))
            Fault("not an area file: " + entry.path().string());
    // The targets put files of their own on the CD, so only the three Telegard extensions count as
    // a fault here.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(FuzzCD()))
        if (entry.is_regular_file() && IsTelegardFile(entry.path()))
            Fault("written on the CD: " + entry.path().string());
}

genconfigstruct FuzzConfig() {
    genconfigstruct config = ImportConfig();
    std::snprintf(config.logpath, sizeof config.logpath, "%s", "/dev/null");
    return config;
}

namespace {

// A file's bytes read `piece` at a time: in pieces that cross block ends,
// or in whole blocks straight from the image.
std::string ReadWhole(byte_reader& file, std::size_t piece) {
    // Zero and negative results both end the loop, so a read that fails midway yields the bytes
    // before it.
    std::string bytes, buffer(piece, '\0');
    long got;
    while ((got = file.read(buffer.data(), piece)) > 0) bytes.append(buffer, 0, static_cast<std::size_t>(got));
    return bytes;
}

// The folders of a walk, read before the directory was, against the
// drive's view of it: each is a folder the directory names, and each folder
// of the directory is among them. (A broken image can hold one name for a
// file and a folder; the drive's view holds the first.)
void CheckFolders(const folder_listing& folders, const folder_listing& listing) {
    // Matched by name in both directions, not by position or count, so order and repeated names do
    // not matter.
    for (std::size_t index = 0; index < folders.size(); ++index)
        if (!folders.at(index).folder || listing.find(folders.at(index).name) == nullptr) __builtin_trap();
    for (std::size_t index = 0; index < listing.size(); ++index)
        if (listing.at(index).folder && folders.find(listing.at(index).name) == nullptr) __builtin_trap();
}

// An entry of the drive's view, looked up again by its path, is described
// alike.
void CheckLookup(DiscImage& image, const DiscFolder& folder, const folder_entry& entry, const std::string& path) {
    DiscEntry listed, found;
    if (!folder.find(entry.name, listed) || !image.stat(path, found)) __builtin_trap();
    if (listed.directory != entry.folder || found.directory != listed.directory || found.size != listed.size ||
        found.time != listed.time)
        __builtin_trap();
}

// The depth is counted per branch, with the root at 0 and folders opened down to 8. The budget is
// one count shared by reference across the whole walk: once it falls below zero, every enclosing
// loop stops at its next entry too. Together they end a walk over directories that contain
// themselves.
void Walk(DiscImage& image, const std::string& path, int depth, int& budget) {
    if (depth > 8) return;
    std::shared_ptr<const folder_listing> folders = image.subfolders(path);
    std::shared_ptr<const DiscFolder> folder = image.folder(path);
    if ((folder != nullptr) != (folders != nullptr)) __builtin_trap();
    if (folder == nullptr) return;
    const folder_listing& listing = *folder->listing();
    CheckFolders(*folders, listing);
    for (std::size_t index = 0; index < listing.size(); ++index) {
        if (--budget < 0) return;
        const folder_entry& entry = listing.at(index);
        // The root's path is empty, so its entries become "\NAME" and theirs "\NAME\CHILD".
        std::string child = path + "\\" + entry.name;
        CheckLookup(image, *folder, entry, child);
        if (entry.folder) {
            Walk(image, child, depth + 1, budget);
        } else if (std::unique_ptr<byte_reader> file = image.open_reader(*folder, entry.name)) {
            // A file that does not open is passed over, but one that opened once must open again;
            // the second reader starts afresh.
            std::string bytes = ReadWhole(*file, 700);
            std::unique_ptr<byte_reader> again = image.open_reader(*folder, entry.name);
            if (again == nullptr || ReadWhole(*again, 16384) != bytes) __builtin_trap();
        }
    }
    image.take_error();
}

}  // namespace

void WalkImage(DiscImage& image) {
    // A DOS volume label holds at most 11 characters.
    if (image.volume_id().size() > 11) __builtin_trap();
    int budget = 2000;
    Walk(image, "", 0, budget);
}
