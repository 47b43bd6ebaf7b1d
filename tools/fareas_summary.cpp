// Lists the file areas in Telegard's FAREAS.DAT with the files PELMO put
// into each, for the bundled sample: run in the folder of PELMO.CFG, with
// the drive map set as for the program.
#include <cstdio>
#include <string>

#include "core/init.h"
#include "core/linklist.h"
#include "core/pasfunc.h"
#include "core/tgfunc.h"
#include "import/imptdesc.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/console.h"

namespace {

std::string Text(const unsigned char* pascalstring) {
    char text[256];
    pstringtoc(text, pascalstring);
    return console_text(text);
}

// The first line of a file's description in the .FAD file.
std::string FirstLine(DosFile& fad, const fbrec& record) {
    std::string text(static_cast<std::size_t>(record.desclength > 0 ? record.desclength : 0), '\0');
    if (!fad.seek(record.descoffset + 13) || fad.read(text.data(), text.size()) != text.size()) return "";
    return console_text(text.substr(0, text.find('\r')));
}

void ListFiles(const farearec& area) {
    std::string base = Text(area.falocation) + Text(area.filename);
    DosFile fa, fad;
    if (!fa.open((base + ".FA").c_str(), "rb") || !fad.open((base + ".FAD").c_str(), "rb")) {
        std::printf("      (no .FA / .FAD file)\n");
        return;
    }
    fbrec record{};
    while (fa.read(&record, sizeof record) == sizeof record)
        std::printf("      %s %8ld  %s\n", Text(record.fbname).c_str(), static_cast<long>(record.filesize),
                    FirstLine(fad, record).c_str());
}

}  // namespace

int main() {
    genconfigstruct config{};
    node* head = nullptr;
    CreateList(&head);
    LoadConfig(&config, &head);
    DestroyList(&head);
    std::string fareas = GetTGDataPath(config.tgconfig) + "FAREAS.DAT";
    DosFile file;
    if (!file.open(fareas.c_str(), "rb")) {
        std::printf("No file areas yet: %s does not exist.\n", fareas.c_str());
        return 0;
    }
    farearec area{};
    int count = 0;
    while (file.read(&area, sizeof area) == sizeof area) {
        ++count;
        std::printf("%3d  %-40s %-8s %s\n", count, Text(area.name).c_str(), Text(area.filename).c_str(),
                    Text(area.dlpath).c_str());
        ListFiles(area);
    }
    std::printf("%d file area%s in %s\n", count, count == 1 ? "" : "s", fareas.c_str());
    return 0;
}
