/*
 * Prepares the records, files and drive mappings that an import needs. ImportConfig and
 * SynthDefinition fill zeroed records from shared constants, so fields they don't name stay zero.
 * MapImportDrives builds the output folders, writes CONFIG.TG, maps the drives and changes the
 * current folder, in that order.
 */
#include "support/importsetup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/dos/dosfs.h"
#include "support/synthcd.h"

namespace {

// N comes from the field itself, so text that is too long is cut to N - 1 characters and still
// ends in a zero.
template <std::size_t N>
void Set(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

}  // namespace

genconfigstruct ImportConfig() {
    genconfigstruct config{};
    Set(config.tgconfig, importtgconfig);
    Set(config.logpath, importlogname);
    Set(config.uploader, "PELMO");
    config.loggeneral = config.logerrors = config.logarea = config.logcd = -1;
    Set(config.listheader, "FILES");
    Set(config.falocation, importfalocation);
    config.visible = -1;
    return config;
}

node SynthDefinition(int format) {
    node definition{};
    Set(definition.formatname, "Synthetic CD");
    Set(definition.areafile, synthcdareafile);
    definition.format = static_cast<int16_t>(format);
    Set(definition.descfile, synthcddescfile);
    definition.descpos = synthcddescpos;
    definition.extdescpos = synthcdextdescpos;
    return definition;
}

void WriteTGConfig(const std::string& hostpath, const char* datapath) {
    std::vector<unsigned char> bytes(8612, 0);
    std::size_t length = std::strlen(datapath);
    bytes[2] = static_cast<unsigned char>(length);
    std::memcpy(bytes.data() + 3, datapath, length);
    bytes[1238] = 4;  // index limits: 32 file areas
    bytes[1240] = 4;
    std::FILE* file = std::fopen(hostpath.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + hostpath);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void MapImportDrives(const std::string& cd, const std::string& out) {
    std::filesystem::path root(out);
    std::filesystem::create_directories(root / "data");
    std::filesystem::create_directories(root / "fa");
    WriteTGConfig((root / "data" / "CONFIG.TG").string(), importdatapath);
    setenv("PELMO_DRIVE_E", cd.c_str(), 1);
    setenv("PELMO_DRIVE_C", out.c_str(), 1);
    dos_reset();
    // Comes last because a relative `out` was resolved above against the caller's folder.
    std::filesystem::current_path(root);
}
