// A whole import of a small CD whose area lists come from the input, in
// each of the five formats: DIRS.TXT (formats 0 and 1), the Night Owl text
// files in \TEXT\ (format 2), DIRNAME.TXT and DIRPATH.TXT (format 3), and
// for the recursive search (format 4) a tree of folders named by the input.
// The CD always holds two ordinary areas, GAMES and UTIL\ARC, so that
// lists naming them reach the file list import.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzzsupport.h"
#include "import/import.h"
#include "import/logfunc.h"
#include "ui/display.h"

namespace fs = std::filesystem;

namespace {

const char fileslist[] = "GAME.ZIP      A game\r\n                    more about it\r\nTOOL.ARJ      A tool\r\n";

void MakeFixedAreas() {
    for (const char* folder : {"games", "util/arc"}) {
        fs::create_directories(FuzzCD() / folder);
        WriteFile(FuzzCD() / folder / "files.bbs", fileslist);
        WriteFile(FuzzCD() / folder / "game.zip", "PK");
    }
}

// Removes everything an earlier input put on the CD.
void ResetCD() {
    for (const fs::directory_entry& entry : fs::directory_iterator(FuzzCD())) {
        std::string name = entry.path().filename().string();
        if (name != "games" && name != "util") fs::remove_all(entry.path());
    }
}

// A folder path from the input, kept inside the CD: empty, "." and ".."
// components and NUL bytes are dropped.
fs::path InsideCD(const std::string& text) {
    fs::path result;
    std::string component;
    auto flush = [&] {
        if (!component.empty() && component != "." && component != "..") result /= component;
        component.clear();
    };
    for (char c : text) {
        if (c == '/')
            flush();
        else if (c != '\0')
            component += c;
    }
    flush();
    return result;
}

void MakeTree(FuzzedDataProvider& input) {
    int folders = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < folders; ++i) {
        fs::path relative = InsideCD(input.ConsumeRandomLengthString(120));
        if (relative.empty()) continue;
        std::error_code refused;  // names the file system will not take
        fs::create_directories(FuzzCD() / relative, refused);
        if (!refused && input.ConsumeBool()) WriteFile(FuzzCD() / relative / "files.bbs", fileslist);
    }
}

void MakeLists(int format, FuzzedDataProvider& input) {
    switch (format) {
    case 0:
    case 1:
        WriteFile(FuzzCD() / "dirs.txt", input.ConsumeRemainingBytesAsString());
        break;
    case 2: {
        fs::create_directories(FuzzCD() / "text");
        int others = input.ConsumeIntegralInRange(0, 2);
        for (int i = 0; i < others; ++i) WriteFile(FuzzCD() / "text" / ("other" + std::to_string(i)), "");
        int areas = input.ConsumeIntegralInRange(0, 3);
        for (int i = 1; i <= areas; ++i)
            WriteFile(FuzzCD() / "text" / ("dir" + std::to_string(i)), input.ConsumeRandomLengthString(400));
        break;
    }
    case 3:
        WriteFile(FuzzCD() / "dirname.txt", input.ConsumeRandomLengthString(1000));
        WriteFile(FuzzCD() / "dirpath.txt", input.ConsumeRemainingBytesAsString());
        break;
    default:
        MakeTree(input);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        ScreenInit();
        MakeFixedAreas();
        return true;
    }();
    (void)ready;
    FuzzedDataProvider input(data, size);
    node definition{};
    std::snprintf(definition.areafile, sizeof definition.areafile, "%s", "DIRS.TXT");
    std::snprintf(definition.descfile, sizeof definition.descfile, "%s", "FILES.BBS");
    definition.format = input.ConsumeIntegralInRange<int16_t>(0, 4);
    definition.arealineskip = input.ConsumeIntegralInRange<int16_t>(0, 2);
    definition.descpos = 15;
    definition.extdescpos = 21;
    genconfigstruct config = FuzzConfig();
    input.ConsumeData(config.descprefix, input.ConsumeIntegralInRange<size_t>(0, sizeof config.descprefix - 1));
    input.ConsumeData(config.fileprefix, input.ConsumeIntegralInRange<size_t>(0, sizeof config.fileprefix - 1));
    ResetCD();
    MakeLists(definition.format, input);
    ForgetOutput();

    node* current = &definition;
    Logfile log(&config);
    Import(current, 'E', &config, log);
    log.close();
    CheckOutput();
    return 0;
}
