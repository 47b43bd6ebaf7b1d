#include "import/import.h"

#include <vector>

#include "import/dirname.h"
#include "import/dirstxt.h"
#include "import/nitearea.h"
#include "import/recusiv.h"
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
    std::vector<unsigned char> saved(static_cast<std::size_t>(savedwidth * savedheight * 2));
    t_gettext(savedx, savedy, savedwidth, savedheight, saved.data());
    border(9, 5, 60, 9, "CD-Rom Import Status", -1, 11, 0, 14, 1);
    PrintStatusWindow();
    log.cdinfo(drive, definition->format);
    RunReader(definition, drive, config, log);
    t_puttext(savedx, savedy, savedwidth, savedheight, saved.data());
}

// The import dialogue is not built yet: the banner stays.
void ImportProgram() {}
