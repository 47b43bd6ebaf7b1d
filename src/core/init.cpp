#include "core/init.h"

#include <cstring>

#include "ui/display.h"

namespace {

int savedargc = 0;
char** savedargv = nullptr;

void WriteAt(int16_t x, int16_t y, const char* text) {
    textcell* cursor = SetCursor(x, y, Screen);
    sputstr(cursor, text, SetAttrib(7, 0));
}

}  // namespace

void SaveArguments(int argc, char** argv) {
    savedargc = argc;
    savedargv = argv;
}

int16_t ParseCommandLine() {
    if (savedargc < 2) return commandhelp;
    char* argument = savedargv[1];
    for (char* c = argument; *c != '\0'; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    if (std::strcmp(argument, "/C") == 0) return commandconfig;
    if (std::strcmp(argument, "/I") == 0) return commandimport;
    if (std::strcmp(argument, "/?") == 0) return commandhelp;
    return commandunknown;
}

void DisplayInfo() {
    Screen = ScreenInit();
    t_clrscr();
    WriteAt(0, 0, "PELMO Version: ");
    textcell* cursor = SetCursor(15, 0, Screen);
    sputstr(cursor, pelmoversion, SetAttrib(7, 0));
    WriteAt(0, 1, "Programed By: ");
    cursor = SetCursor(14, 1, Screen);
    sputstr(cursor, pelmoauthor, SetAttrib(7, 0));
}

void DisplayCommandLine() {
    WriteAt(0, 3, "Syntax: ");
    WriteAt(0, 4, "   /?     Syntax Help");
    WriteAt(0, 5, "   /C     Run Configuration Program");
    WriteAt(0, 6, "   /I     Import CDs");
    t_gotoxy(0, 8);
}
