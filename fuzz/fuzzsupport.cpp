#include "fuzzsupport.h"

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/importsetup.h"

namespace fs = std::filesystem;

namespace {

fs::path root;

void RemoveRoot() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

void MakeRoot() {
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
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".FA" || extension == ".FAD" || extension == ".DAT";
}

}  // namespace

void CheckOutput() {
    std::error_code missing;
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
        if (!entry.is_regular_file() || !IsTelegardFile(entry.path())) Fault("not an area file: " + entry.path().string());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(FuzzCD()))
        if (entry.is_regular_file() && IsTelegardFile(entry.path())) Fault("written on the CD: " + entry.path().string());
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
    std::string bytes, buffer(piece, '\0');
    long got;
    while ((got = file.read(buffer.data(), piece)) > 0) bytes.append(buffer, 0, static_cast<std::size_t>(got));
    return bytes;
}

std::size_t Named(const std::vector<DiscEntry>& entries, const std::string& name) {
    std::size_t count = 0;
    for (const DiscEntry& entry : entries) count += entry.name == name ? 1 : 0;
    return count;
}

std::size_t DistinctNames(const std::vector<DiscEntry>& entries, bool foldersonly) {
    std::set<std::string> names;
    for (const DiscEntry& entry : entries)
        if (entry.directory || !foldersonly) names.insert(entry.name);
    return names.size();
}

// A drive's view of a directory that list() gave: each name of the listing
// once, described as the listing describes it; the folders of a walk, read
// before the directory was, are the listing's folders.
void CheckFolder(const DiscFolder& folder, const folder_listing& folders, const std::vector<DiscEntry>& entries) {
    if (folder.listing()->size() != DistinctNames(entries, false)) __builtin_trap();
    if (folders.size() != DistinctNames(entries, true)) __builtin_trap();
    for (std::size_t index = 0; index < folders.size(); ++index)
        if (!folders.at(index).folder) __builtin_trap();
    for (const DiscEntry& entry : entries) {
        DiscEntry found;
        if (!folder.find(entry.name, found)) __builtin_trap();
        if (Named(entries, entry.name) > 1) continue;
        if (found.directory != entry.directory || found.size != entry.size || found.time != entry.time)
            __builtin_trap();
    }
}

void Walk(DiscImage& image, const std::string& path, int depth, int& budget) {
    if (depth > 8) return;
    std::shared_ptr<const folder_listing> folders = image.subfolders(path);
    std::vector<DiscEntry> entries;
    bool listed = image.list(path, entries);
    if (listed != (folders != nullptr)) __builtin_trap();
    if (!listed) return;
    std::shared_ptr<const DiscFolder> folder = image.folder(path);
    if (folder == nullptr) __builtin_trap();
    CheckFolder(*folder, *folders, entries);
    for (const DiscEntry& entry : entries) {
        if (--budget < 0) return;
        std::string child = path + "\\" + entry.name;
        DiscEntry found;
        if (!image.stat(child, found)) __builtin_trap();
        // A broken image can hold one name twice; a lookup finds the first,
        // as DOS would.
        if (found.directory != entry.directory && Named(entries, entry.name) == 1) __builtin_trap();
        if (entry.directory) {
            Walk(image, child, depth + 1, budget);
        } else if (std::unique_ptr<byte_reader> file = image.open_reader(*folder, entry.name)) {
            std::string bytes = ReadWhole(*file, 700);
            std::unique_ptr<byte_reader> again = image.open_reader(*folder, entry.name);
            if (again == nullptr || ReadWhole(*again, 16384) != bytes) __builtin_trap();
        }
    }
    image.take_error();
}

}  // namespace

void WalkImage(DiscImage& image) {
    if (image.volume_id().size() > 11) __builtin_trap();
    int budget = 2000;
    Walk(image, "", 0, budget);
}

