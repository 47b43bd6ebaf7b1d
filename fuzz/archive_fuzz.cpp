// An archive from a CD: the input read by the description search (from
// memory and as a file on drive E:), its member shaped into description
// lines, and the whole added to a file's description as the import adds it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "import/fbrecord.h"
#include "import/filedesc.h"
#include "import/logfunc.h"
#include "platform/archive.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "archive_fuzz: %s\n", what);
    std::abort();
}

// What the shaping promises: no control character but the line break, no
// line over 45 columns unless it is one word, at most 32,000 characters.
void CheckShaped(const std::string& shaped) {
    if (shaped.size() > maxdesclength) Fail("description longer than 32,000 characters");
    std::size_t linestart = 0;
    for (std::size_t at = 0; at <= shaped.size(); ++at) {
        if (at < shaped.size() && shaped[at] != '\r') {
            unsigned char c = static_cast<unsigned char>(shaped[at]);
            if (c < 32 || c == 127) Fail("control character in a description");
            continue;
        }
        std::string line = shaped.substr(linestart, at - linestart);
        if (line.size() > 45 && line.find(' ') != std::string::npos) Fail("line over 45 columns");
        if (!line.empty() && line.back() == ' ') Fail("trailing blank");
        linestart = at + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        EmptyFolder(FuzzCD() / "arc");
        return true;
    }();
    (void)ready;
    archive_description found = read_archive_description(data, size, maxdesclength);
    if (found.text.size() > maxdesclength) Fail("more read than asked for");
    if (found.outcome != archive_description::found && !found.text.empty()) Fail("text without a member");
    if (found.outcome == archive_description::failed && found.error.empty()) Fail("failure without a message");
    CheckShaped(ShapeArchiveText(found.text));

    WriteFile(FuzzCD() / "arc" / "input.zip", std::string(reinterpret_cast<const char*>(data), size));
    archive_description fromfile = read_archive_description("E:\\ARC\\INPUT.ZIP", maxdesclength);
    if (fromfile.outcome != found.outcome || fromfile.text != found.text) Fail("file and memory differ");

    genconfigstruct config = FuzzConfig();
    Logfile log(&config);
    char* description = nullptr;
    AddArchiveDescription("E:\\ARC\\INPUT.ZIP", &description, log);
    if (description != nullptr) {
        CheckShaped(description);
        delete[] description;
    }
    return 0;
}
