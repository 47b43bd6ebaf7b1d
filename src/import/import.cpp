#include "import/import.h"

#include <string>

#include "import/dirname.h"
#include "import/dirstxt.h"
#include "import/nitearea.h"
#include "import/recusiv.h"
#include "platform/dosfs.h"
#include "ui/border.h"
#include "ui/display.h"
#include "ui/prtclrst.h"

namespace {

// The rectangle under the status window: columns 0 to 78, rows 4 to 21.
constexpr int16_t savedx = 0, savedy = 4, savedwidth = 79, savedheight = 18;

void Divider(int16_t row) {
    textcell* cursor = SetCursor(9, row, Screen);
    unsigned char attrib = SetAttrib(11, 0);
    sputc(cursor, 195, attrib);
    for (int i = 0; i < 59; ++i) sputc(cursor, 196, attrib);
    sputc(cursor, 180, attrib);
}

void RunReader(node*& definition, char drive, genconfigstruct* config, Logfile& log) {
    switch (definition->format) {
        case 0: dirstxt(drive, config, ',', definition, log); break;
        case 1: dirstxt(drive, config, ' ', definition, log); break;
        case 2: NightOwlArea(drive, config, definition, log); break;
        case 3: dirname(drive, config, definition, log); break;
        case 4: recursive(drive, config, definition, log); break;
        default: break;
    }
}

// A drive that is a disc image names what it found broken while the CD
// was read; the sysop finds it in the log.
void LogDriveProblem(char drive, Logfile& log) {
    std::string problem = dos_drive_error(drive - 'A');
    if (!problem.empty()) log.error(problem.c_str());
}

}  // namespace

void PrintStatusWindow() {
    prtclrstr("Area Name:", 11, 6, 0, 7, 0);
    prtclrstr("Area Path:", 11, 7, 0, 7, 0);
    Divider(8);
    prtclrstr("Area Total Files:", 11, 9, 0, 7, 0);
    prtclrstr("Area Total Bytes:", 11, 10, 0, 7, 0);
    Divider(11);
    prtclrstr("CD Total Files:", 11, 12, 0, 7, 0);
    prtclrstr("CD Total Bytes:", 11, 13, 0, 7, 0);
}

void Import(node*& definition, char drive, genconfigstruct* config, Logfile& log) {
    SavedArea saved(savedx, savedy, savedwidth, savedheight);
    border(9, 5, 60, 9, "CD-Rom Import Status", -1, 11, 0, 14, 1);
    PrintStatusWindow();
    log.cdinfo(drive, definition->format);
    RunReader(definition, drive, config, log);
    LogDriveProblem(drive, log);
    saved.restore();
}

// The import dialogue is not built yet: the banner stays.
void ImportProgram() {}
