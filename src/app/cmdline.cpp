/*
 * Turns the first argument of the process into a command code and draws the syntax help.
 * SaveArguments must run before ParseCommandLine, because the vector is kept in two file-level
 * variables that the parser reads and that the switches with arguments of their own reach later.
 * The strings are not copied, so upper-casing the first argument changes what later readers of it
 * see.
 */
#include "app/cmdline.h"

#include <cstring>

#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "ui/colours.h"
#include "ui/display.h"

namespace {

int savedargc = 0;
char** savedargv = nullptr;

struct switchname {
    const char* text;
    int16_t code;
};
// -h and -? give the help without a glob: an unquoted /? is a pattern to
// the shell.
constexpr switchname switches[] = {
    {"/C", commandconfig}, {"/I", commandimport}, {"/?", commandhelp},   {"/B", commandbatch},
    {"/L", commandlist},   {"/V", commandverify}, {"/R", commandremove}, {"/W", commandwords},
    {"/X", commandindexer}, {"/H", commandhelp},
};

// From row 3 down; the first four rows are those of the DOS program and
// stay as they were.
constexpr const char* helprows[] = {
    "Syntax: ",
    "   /?     Syntax Help",
    "   /C     Run Configuration Program",
    "   /I     Import CDs",
    "   /B     Import A CD Without A Screen: /B DRIVE FORMAT [/A] [/N]",
    "          /A also imports areas already there, /N only shows what it would do",
    "   /L     List The File Areas",
    "   /V     Check The File Base: /V [/F [/Y]], /F deletes files no area names",
    "   /R     Remove The Areas Of A CD: /R LABEL-OR-PATH [/Y]",
    "   /W     Words For Shell Completion: /W DRIVES|FORMATS|TARGETS",
    "   /X     Run Telegard's Indexer Alone",
    "   -h     Syntax Help (also -?, --help); - may stand for / anywhere; --version",
    "",
    "Exit status:",
    "   0 done (also when nothing was new)      5 the import, /R, /V /F or /X had",
    "   1 CONFIG.TG needed and not found          errors, or the import found no area",
    "   2 needs a terminal and has none         6 /R matched nothing",
    "   3 /C could not save                     7 /V found errors",
    "   4 bad arguments to a switch (a --word), 8 the current folder cannot be used",
    "     a missing file it needs, an unreadable DOSBox configuration, no FA folder",
};
constexpr int16_t firsthelprow = 3;

}  // namespace

void SaveArguments(int argc, char** argv) {
    savedargc = argc;
    savedargv = argv;
}

int SavedArgumentCount() { return savedargc; }
char** SavedArguments() { return savedargv; }

int16_t ParseCommandLine() {
    if (savedargc < 2) return commandhelp;
    char* argument = savedargv[1];
    // Only the first argument is folded, so whatever follows the switch keeps its case. The words
    // below are compared in capitals for this reason.
    dos_upcase(argument);
    // The words of Linux tools: a cron line written that way must not
    // quietly show the help and "succeed".
    if (std::strncmp(argument, "--", 2) == 0) {
        if (std::strcmp(argument, "--HELP") == 0) return commandhelp;
        if (std::strcmp(argument, "--VERSION") == 0) return commandversion;
        return commandbadword;
    }
    // Comes after the test for two dashes: --help would otherwise turn into /-HELP and match
    // nothing.
    if (argument[0] == '-') argument[0] = '/';
    // The whole argument must match: /BX is not /B and ends as commandunknown.
    for (const switchname& entry : switches)
        if (std::strcmp(argument, entry.text) == 0) return entry.code;
    return commandunknown;
}

void DisplayCommandLine() {
    int16_t row = firsthelprow;
    for (const char* text : helprows) {
        textcell* cursor = SetCursor(0, row++, Screen);
        sputstr(cursor, text, SetAttrib(lightgrey, black));
    }
    // Twenty help rows from row 3 end on row 22 and leave row at 23, so the cursor goes to row 24
    // with one blank row between.
    t_gotoxy(0, static_cast<int16_t>(row + 1));
}
