#include "support/synthcd.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path.string());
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

// A file line with its description at column synthcddescpos, and one or
// two continuation lines starting at column synthcdextdescpos.
std::string DescriptionLines(long file) {
    std::string name = SynthFileName(file);
    std::string lines = name + std::string(synthcddescpos - 1 - name.size(), ' ');
    lines += "Shareware program number " + std::to_string(file) + ", a tool for the sysop's BBS\r\n";
    std::string indent(synthcdextdescpos - 1, ' ');
    lines += indent + "with a second line of description that the import joins\r\n";
    if (file % 2 == 0) lines += indent + "and a third line on every other file.\r\n";
    return lines;
}

}  // namespace

std::string SynthDirectoryName(int directory) {
    char name[16];
    std::snprintf(name, sizeof name, "D%04d", directory);
    return name;
}

std::string SynthFileName(long file) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07ld.ZIP", file);
    return name;
}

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
        for (int n = 0; n < shape.filesperdirectory; ++n, ++file) {
            list += DescriptionLines(file);
            MakeSparseFile(folder / Lower(SynthFileName(file)), SynthFileSize(file));
        }
        WriteWhole(folder / Lower(synthcddescfile), list);
    }
    WriteWhole(top / Lower(synthcdareafile), arealist);
}
