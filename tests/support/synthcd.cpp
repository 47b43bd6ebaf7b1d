/*
 * Builds a disc tree from counters alone, so equal shapes give equal names and descriptions on
 * each run. MakeSyntheticCD goes through the directories, adding each file's lines to the folder's
 * list as it writes the file; the list follows its files, and the area list comes last.
 * Description feeds both the list and the FILE_ID.DIZ inside a zip, so the two texts agree. A file
 * that can't be created, written or sized ends the build with std::runtime_error.
 */
#include "support/synthcd.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/archives.h"

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path.string());
    // The result is kept so that the file is closed even after a short write; fclose is checked
    // too, since buffered bytes may fail only then.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path.string());
}

void MakeSparseFile(const std::filesystem::path& path, long size) {
    int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (handle < 0) throw std::runtime_error("cannot create " + path.string());
    bool sized = ::ftruncate(handle, size) == 0;
    ::close(handle);
    if (!sized) throw std::runtime_error("cannot size " + path.string());
}

// The lines of file n's description, without their indents.
std::vector<std::string> Description(long file) {
    std::vector<std::string> lines = {
        "Shareware program number " + std::to_string(file) + ", a tool for the sysop's BBS",
        "with a second line of description that the import joins"};
    if (file % 2 == 0) lines.push_back("and a third line on every other file.");
    return lines;
}

// A file line with its description at column synthcddescpos, and one or
// two continuation lines starting at column synthcdextdescpos.
std::string DescriptionLines(long file) {
    std::string name = SynthFileName(file);
    std::string lines;
    for (const std::string& line : Description(file)) {
        // Columns count from 1: the 12 characters of F0000000.ZIP leave 15 - 1 - 12 = 2 blanks
        // before column 15, and a continuation line gets 30. The subtraction is unsigned, so a
        // name may have at most 14 characters.
        std::size_t indent = lines.empty() ? synthcddescpos - 1 - name.size() : synthcdextdescpos - 1;
        lines += (lines.empty() ? name : "") + std::string(indent, ' ') + line + "\r\n";
    }
    return lines;
}

// A zip as a BBS file carries it: the program and its FILE_ID.DIZ.
std::string ZipFile(long file) {
    std::string diz;
    for (const std::string& line : Description(file)) diz += line + "\r\n";
    return ZipArchive({{"FILE_ID.DIZ", diz},
                       {"PROGRAM.EXE", std::string(static_cast<std::size_t>(SynthFileSize(file) % 2000), 'p')}});
}

}  // namespace

std::string SynthDirectoryName(int directory) {
    char name[32];
    std::snprintf(name, sizeof name, "D%04d", directory);
    return name;
}

std::string SynthFileName(long file) {
    char name[32];
    std::snprintf(name, sizeof name, "F%07ld.ZIP", file);
    return name;
}

// Gives 1 to 5000 for numbers from 0 up: file 0 has 1 byte, file 1 has 2919 + 1 = 2920.
long SynthFileSize(long file) { return (file * 7919) % 5000 + 1; }

void MakeSyntheticCD(const std::string& root, synthcdshape shape) {
    std::filesystem::path top(root);
    std::filesystem::create_directories(top);
    std::string arealist;
    long file = 0;
    for (int directory = 0; directory < shape.directories; ++directory) {
        std::string name = SynthDirectoryName(directory);
        arealist += name + ",Synthetic area " + std::to_string(directory) + " of the benchmark CD\r\n";
        std::filesystem::path folder = top / Lower(name);
        std::filesystem::create_directories(folder);
        std::string list;
        // The file number is not reset per directory: with 100 files in each, directory 1 starts
        // at file 100.
        for (int n = 0; n < shape.filesperdirectory; ++n, ++file) {
            list += DescriptionLines(file);
            std::filesystem::path path = folder / Lower(SynthFileName(file));
            if (shape.archives)
                WriteWhole(path, ZipFile(file));
            else
                MakeSparseFile(path, SynthFileSize(file));
        }
        WriteWhole(folder / Lower(synthcddescfile), list);
    }
    WriteWhole(top / Lower(synthcdareafile), arealist);
}
