/*
 * Runs the full-screen settings program: it loads the settings record and the list of CD format
 * definitions, edits both in memory through nested menus, and writes them back once when the main
 * menu is left. The settings dialogues save the screen cells they cover, draw a border, loop on a
 * menu until it returns -1, then restore the cells. Edits go straight into the record or the list
 * node, so leaving a dialogue keeps them. The definition editor shares one chooser among its key
 * handlers, which keep the shown node, its position and the count in step.
 */
#include "config/cfgprog.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "config/menuinit.h"
#include "core/falocation.h"
#include "core/init.h"
#include "core/linklist.h"
#include "platform/dos/dosfs.h"
#include "platform/terminal/keyboard.h"
#include "platform/text/dosname.h"
#include "ui/banner.h"
#include "ui/border.h"
#include "ui/clrstat.h"
#include "ui/colours.h"
#include "ui/display.h"
#include "ui/input.h"
#include "ui/prtclrst.h"
#include "ui/prtmenu.h"
#include "ui/spinlist.h"
#include "ui/tslice.h"
#include "ui/yesno.h"

namespace {

// The rows between the header and the line above the status line, which
// the full-width settings screens cover.
SavedArea SaveWorkRows() { return SavedArea(0, 4, 80, 19); }

void RepeatAt(int16_t x, int16_t y, unsigned char character, int count, int16_t fgcolor, int16_t bgcolor) {
    textcell* cursor = SetCursor(x, y, Screen);
    for (int i = 0; i < count; ++i) sputc(cursor, character, SetAttrib(fgcolor, bgcolor));
}

// Returns the index of the item chosen, or -1 when the menu is left. Callers pass the last index
// back in as current.
int16_t RunMenu(menustruct* menu, int16_t count, int16_t current) {
    return menusys(menu, count, current, lightgrey, black, blue, lightgrey);
}

// A text field edits at most its width less the terminator.
template <std::size_t N>
void EditText(char (&text)[N], int16_t x, int16_t y, bool upcase) {
    // A char[16] field takes 15 characters and keeps the last byte for the terminator. N comes
    // from the field itself, so a resized field changes its own limit.
    inputfunction(text, x, y, static_cast<int16_t>(N - 1), upcase ? -1 : 0, cyan, black, blue, green);
}

// Telegard joins the FA Location and an area's base name with nothing
// between them: a folder typed without its closing backslash gets it, and
// when the field is full the sysop is asked to make room for it.
template <std::size_t N>
void CloseFaLocation(char (&location)[N], int16_t x, int16_t y) {
    std::size_t length = std::strlen(location);
    // An empty field, one already closed and a path that names no existing folder stay as typed.
    // The length is tested first, since length - 1 would be out of range for an empty field.
    if (length == 0 || location[length - 1] == '\\' || !DosFolderExists(location)) return;
    // Both the backslash and the terminator must fit. In a field of 10, a path of 8 becomes 9 plus
    // the terminator, while a path of 9 fails the test and brings up the message.
    if (length + 1 < N) {
        std::strcat(location, "\\");
        prtclrstr(location, x, y, 0, cyan, black);
        return;
    }
    // Shown till a key is pressed; that key does nothing else.
    prtclrstr("The FA Location must end with a backslash: shorten it to make room", 0, 24, 0, lightgrey, black);
    if (get_character() == 0) get_character();  // an extended key is two codes
}

// The records are packed, so their numbers cannot be bound to the editors'
// references; each editor works on a copy that is stored back.
int16_t Toggled(int16_t flag, int16_t x, int16_t y) {
    numyesno(flag, x, y, cyan, black);
    return flag;
}

int16_t Typed(int16_t number, int16_t x, int16_t y) {
    numinput(number, x, y, cyan, black, blue, green);
    return number;
}

// The choices of a spin list as the widget takes them.
template <std::size_t N>
struct choicelist {
    // Each name is copied into a fixed-size entry and cut if it is longer. N follows the name
    // table, so the entries and the count given to spinlist cannot drift apart.
    explicit choicelist(const char* const (&names)[N]) {
        for (std::size_t i = 0; i < N; ++i) std::snprintf(entries[i], sizeof entries[i], "%s", names[i]);
    }
    int16_t Stepped(int16_t code, int16_t x, int16_t y) {
        spinlist(x, y, entries, code, static_cast<int16_t>(N), cyan, black);
        return code;
    }
    listentry entries[N];
};

}  // namespace

// ---------------------------------------------------------------------------
// The main menu

std::vector<std::string> ConfigProgram() {
    t_nocursor();
    genconfigstruct config{};
    node* list = nullptr;
    CreateList(&list);
    LoadConfig(&config, &list);

    ConfigBackground();
    menustruct menu[mainmenucount];
    InitMainMenu(menu);
    border(30, 10, 18, 7, "Main", -1, lightcyan, black, yellow, blue);

    bool done = false;
    int16_t choice = 0;
    while (!done) {
        choice = RunMenu(menu, mainmenucount, choice);
        clrstatusline(lightgrey, black);
        switch (choice) {
        case 0:
            GeneralConfig(&config);
            break;
        case 1:
            FileSetup(&config);
            break;
        case 2:
            CDDefChooser(&list);
            break;
        case 3:
            LogOption(&config);
            break;
        case 4:
            Information();
            break;
        default:
            done = true;
            break;  // Quit, or Esc: both save
        }
    }

    // Runs on every way out of the menu, so no exit drops the edits. It must come before
    // DestroyList, as it walks the nodes to write them.
    std::vector<std::string> unsaved = SaveConfig(&config, &list);
    DestroyList(&list);
    t_clrscr();
    t_normalcursor();
    DisplayInfo();
    t_gotoxy(0, 3);
    return unsaved;
}

void ConfigBackground() {
    t_clrscr();
    border(0, 0, 79, 3, "", 0, blue, lightgrey, black, black);
    char line[80];
    std::snprintf(line, sizeof line, "PELMO - Version %s", pelmoversion);
    prtclrstr(line, 2, 1, 0, blue, lightgrey);
    std::snprintf(line, sizeof line, "Programmed by %s", pelmoauthor);
    prtclrstr(line, 2, 2, 0, blue, lightgrey);
    // Rows 4 to 22 are the shaded work area, row 23 is the line under it, and row 24 stays free
    // for the status line. SaveWorkRows counts on this split: 19 rows from row 4 end on row 22.
    for (int16_t row = 4; row <= 22; ++row) RepeatAt(0, row, 177, screencolumns, lightgrey, black);
    RepeatAt(0, 23, 196, screencolumns, blue, black);
}

void Information() {
    // border takes the distance to its far corner, not a size: 72 from column 3 puts the right
    // edge on column 75, so the box is 73 cells wide. The saved block of 74 columns by 17 rows
    // covers it and one cell more to the right and below; a block smaller than the box would leave
    // parts of it on screen after the restore.
    SavedArea saved(3, 5, 74, 17);
    border(3, 5, 72, 15, "About PELMO", -1, lightcyan, blue, yellow, blue);

    char line[80];
    prtclrstr("A CD importer for the Telegard BBS System", 19, 7, 0, white, blue);
    std::snprintf(line, sizeof line, "Version: %s", pelmoversion);
    prtclrstr(line, 32, 8, 0, yellow, blue);
    std::snprintf(line, sizeof line, "Programmed By %s", pelmoauthor);
    prtclrstr(line, 25, 9, 0, lightcyan, blue);

    RepeatAt(3, 11, 195, 1, lightcyan, blue);
    RepeatAt(4, 11, 196, 71, lightcyan, blue);
    RepeatAt(75, 11, 180, 1, lightcyan, blue);

    prtclrstr("Credits and Acknowledgements", 25, 13, 0, yellow, blue);
    struct credit {
        const char* who;
        const char* what;
    };
    const credit credits[] = {{"PELMO team", "OS/2 Drive Listing Code"},
                              {"Test team", "Alpha Testing (OS/2)"},
                              {"Test team", "Alpha Testing (Win95)"}};
    int16_t row = 14;
    for (const credit& c : credits) {
        std::snprintf(line, sizeof line, "%-17s%s", c.who, c.what);
        prtclrstr(line, 5, row++, 0, lightcyan, blue);
    }

    // One code only: of an extended key the scan code stays for the main
    // menu, which then acts on it.
    get_character();
    saved.restore();
}

// ---------------------------------------------------------------------------
// General settings and log options

void GeneralConfig(genconfigstruct* config) {
    menustruct menu[generalmenucount];
    InitGeneralConfigMenu(menu);
    SavedArea saved(5, 10, 73, 7);
    border(5, 10, 71, 5, "General Configuration", -1, lightcyan, black, yellow, blue);
    PrintGeneralMenuSelection(menu, config);

    const int16_t x = generalvaluecolumn;
    for (int16_t selection = 0; (selection = RunMenu(menu, generalmenucount, selection)) != -1;) {
        // The item's help stays on the status line while its value is edited.
        int16_t y = menu[selection].y;
        // The case numbers are positions in the menu that InitGeneralConfigMenu builds, so the two
        // must be reordered together. The other dialogues depend on their own menus in the same
        // way.
        switch (selection) {
        case 0:
            EditText(config->tgconfig, x, y, true);
            break;
        case 1:
            EditText(config->logpath, x, y, true);
            break;
        case 2:
            EditText(config->uploader, x, y, false);
            break;
        case 3:
            config->runindex = Toggled(config->runindex, x, y);
            break;
        }
    }
    saved.restore();
}

void LogOption(genconfigstruct* config) {
    menustruct menu[logmenucount];
    InitLogMenu(menu);
    SavedArea saved(26, 10, 32, 8);
    border(26, 10, 30, 6, "Log Options", -1, lightcyan, black, yellow, blue);
    PrintLogMenuSelection(menu, config);

    const int16_t x = logvaluecolumn;
    for (int16_t selection = 0; (selection = RunMenu(menu, logmenucount, selection)) != -1;) {
        clrstatusline(lightgrey, black);
        int16_t y = menu[selection].y;
        switch (selection) {
        case 0:
            config->loggeneral = Toggled(config->loggeneral, x, y);
            break;
        case 1:
            config->logerrors = Toggled(config->logerrors, x, y);
            break;
        case 2:
            config->logarea = Toggled(config->logarea, x, y);
            break;
        case 3:
            config->logcd = Toggled(config->logcd, x, y);
            break;
        case 4:
            config->logdebug = Toggled(config->logdebug, x, y);
            break;
        }
    }
    saved.restore();
}

// ---------------------------------------------------------------------------
// File area defaults

void FileSetup(genconfigstruct* config) {
    menustruct menu[filesetupmenucount];
    InitFileSetupMenu(menu);
    choicelist scantypes(scantypenames);
    choicelist sortorders(sortordernames);

    SavedArea saved = SaveWorkRows();
    border(0, 4, 79, 18, "TG File Area Setup", 0, lightcyan, black, yellow, blue);
    PrintFileSetupMenuSelection(menu, config);

    const int16_t x = filesetupvaluecolumn;
    for (int16_t selection = 0; (selection = RunMenu(menu, filesetupmenucount, selection)) != -1;) {
        clrstatusline(lightgrey, black);
        int16_t y = menu[selection].y;
        switch (selection) {
        case 0:
            EditText(config->descprefix, x, y, false);
            break;
        case 1:
            EditText(config->fileprefix, x, y, true);
            break;
        case 2:
            EditText(config->listheader, x, y, true);
            break;
        case 3:
            EditText(config->listacs, x, y, false);
            break;
        case 4:
            EditText(config->namesacs, x, y, false);
            break;
        case 5:
            EditText(config->uploadacs, x, y, false);
            break;
        case 6:
            EditText(config->downloadacs, x, y, false);
            break;
        case 7:
            EditText(config->sysopacs, x, y, false);
            break;
        case 8:
            config->scantype = scantypes.Stepped(config->scantype, x, y);
            break;
        case 9:
            EditText(config->falocation, x, y, true);
            // Runs straight after the edit, so a backslash that fits is in the field and on screen
            // before another item can be chosen.
            CloseFaLocation(config->falocation, x, y);
            break;
        case 10:
            config->primarysort = sortorders.Stepped(config->primarysort, x, y);
            break;
        case 11:
            config->secondarysort = sortorders.Stepped(config->secondarysort, x, y);
            break;
        case 12:
            config->noratio = Toggled(config->noratio, x, y);
            break;
        case 13:
            config->visible = Toggled(config->visible, x, y);
            break;
        case 14:
            config->gifspec = Toggled(config->gifspec, x, y);
            break;
        case 15:
            config->freedl = Toggled(config->freedl, x, y);
            break;
        case 16:
            config->notime = Toggled(config->notime, x, y);
            break;
        }
    }
    saved.restore();
}

// ---------------------------------------------------------------------------
// CD format definitions

namespace {

// The chooser's state: the definition shown, its position from 1 and the
// number of definitions, and the empty form that wipes the values before
// another definition is shown.
struct chooser {
    // Address of the caller's head pointer: adding to an empty list or deleting the first node
    // must change the head that ConfigProgram later saves.
    node** list;
    node* current;
    int64_t count;
    int64_t view;
    menustruct* menu;
    SavedArea* blankform;

    void ShowValues() const {
        // A shorter value would leave the tail of a longer one on screen, so the blank form goes
        // back first. That also wipes the View text on row 4, which is why Redraw prints it
        // afterwards.
        blankform->restore();
        PrintMenuSelection(menu, current);
    }
    void Redraw() const {
        ShowValues();
        PrintView(view, count);
    }
};

// A new definition with its defaults, edited before it joins the list:
// there is no way to cancel it.
void AddDefinition(chooser& editor) {
    // The node belongs to no list until Insert, so count and view are left alone while it is
    // edited and no View text is shown. Afterwards it is numbered as the last: added to 4
    // definitions, it shows as 5/5.
    node* fresh = NewNode();
    InitNewNode(&fresh);
    editor.current = fresh;
    editor.ShowValues();
    CDDefs(&editor.current, editor.menu);
    // CDDefs clears the status line on each pass of its menu, so the key help must be drawn again
    // after it.
    PrintCDDefStatusLine();
    Insert(editor.list, &fresh);
    ++editor.count;
    editor.view = editor.count;
    PrintView(editor.view, editor.count);
}

void CopyDefinition(chooser& editor) {
    // CopyNode gets the address of current, and the code after it takes current to be the copy,
    // numbered as the last. Unlike a new definition, the copy is counted and shown before it is
    // edited.
    CopyNode(editor.list, &editor.current);
    ++editor.count;
    editor.view = editor.count;
    editor.Redraw();
    CDDefs(&editor.current, editor.menu);
    PrintCDDefStatusLine();
}

// Deletes the current definition without asking. Returns false when it was
// the only one and the list is now empty.
bool DeleteDefinition(chooser& editor) {
    node* gone = editor.current;
    if (gone->prev == nullptr && gone->next == nullptr) {
        *editor.list = nullptr;
        // current still points at the node freed here, so nothing may use it afterwards: the false
        // return passes through ExtendedKey and makes CDDefChooser leave its loop. With the head
        // now null, SaveDefinitions will remove the file instead of writing one.
        delete gone;
        editor.count = 0;
        return false;
    }
    if (gone->prev == nullptr) {
        *editor.list = gone->next;
        gone->next->prev = nullptr;
        editor.current = gone->next;
        editor.view = 1;
    } else {
        // A later node gives way to the one before it: deleting 3 of 5 shows 2 of 4, and deleting
        // 5 of 5 shows 4 of 4. The last node has no successor to relink.
        gone->prev->next = gone->next;
        if (gone->next != nullptr) gone->next->prev = gone->prev;
        editor.current = gone->prev;
        --editor.view;
    }
    // Freed only once its neighbours are joined, as its own links are read until then.
    delete gone;
    --editor.count;
    editor.Redraw();
    return true;
}

void ShowFirst(chooser& editor) {
    editor.current = *editor.list;
    editor.view = 1;
    editor.Redraw();
}

void ShowLast(chooser& editor) {
    editor.view = 1;
    // The position is counted along the way rather than taken from count. The list must not be
    // empty, since the first node's next is read without a test.
    for (editor.current = *editor.list; editor.current->next != nullptr; editor.current = editor.current->next)
        ++editor.view;
    editor.Redraw();
}

void ShowPrevious(chooser& editor) {
    if (editor.current->prev == nullptr) return;
    editor.current = editor.current->prev;
    --editor.view;
    editor.Redraw();
}

void ShowNext(chooser& editor) {
    if (editor.current->next == nullptr) return;
    editor.current = editor.current->next;
    ++editor.view;
    editor.Redraw();
}

// Acts on one extended key; false when the editor is to close.
bool ExtendedKey(chooser& editor, unsigned char scan) {
    switch (scan) {
    case keyins:
        AddDefinition(editor);
        break;
    case keydel:
        return DeleteDefinition(editor);
    case keyf3:
        CopyDefinition(editor);
        break;
    case keyf4:
        SearchCDDefs(editor.list, &editor.current, &editor.view);
        editor.Redraw();
        break;
    case keyf5:
        BrowseCDDefs(editor.list, &editor.current, editor.count, &editor.view);
        editor.Redraw();
        break;
    case keyhome:
        ShowFirst(editor);
        break;
    case keyend:
        ShowLast(editor);
        break;
    case keyleft:
        ShowPrevious(editor);
        break;
    case keyright:
        ShowNext(editor);
        break;
    default:
        break;  // F2 among them: no global operation exists
    }
    return true;
}

}  // namespace

void CDDefChooser(node** list) {
    SavedArea before = SaveWorkRows();
    border(0, 4, 79, 18, "CD-Rom Format Definitions", 0, lightcyan, black, yellow, blue);
    menustruct menu[cddefsmenucount];
    InitCDDefsMenu(menu);
    printmenuchoices(menu, cddefsmenucount);
    // Must be taken between the labels and the first value: earlier, ShowValues would wipe the
    // labels, and later it would bring old values back under each definition.
    SavedArea blankform = SaveWorkRows();

    chooser editor{list, *list, 0, 1, menu, &blankform};
    ListCount(list, &editor.count);
    if (editor.current != nullptr) PrintMenuSelection(menu, editor.current);
    PrintCDDefStatusLine();
    // An empty list leads straight into a new definition, so that the key loop starts with a node
    // in current; its handlers do not test for null.
    if (editor.current == nullptr) {
        AddDefinition(editor);
    } else {
        PrintView(editor.view, editor.count);
    }

    for (;;) {
        // An extended key arrives as 0 followed by its scan code. The second read happens only
        // after a 0, so an ordinary key without a meaning here is dropped and does not swallow the
        // next one.
        unsigned char key = get_character();
        if (key == keyesc) break;
        if (key == keyenter) {
            CDDefs(&editor.current, menu);
            PrintCDDefStatusLine();
        } else if (key == 0 && !ExtendedKey(editor, get_character())) {
            break;
        }
    }
    before.restore();
}

void PrintCDDefStatusLine() {
    struct keyhelp {
        int16_t column;
        const char* key;
        const char* meaning;
    };
    const keyhelp keys[] = {{0, "Enter", "-Edit"}, {12, "Ins", "-Add"}, {21, "Del", "-Delete"}, {33, "F2", "-Global"},
                            {44, "F3", "-Copy"},   {53, "F4", "-Find"}, {62, "F5", "-Browse"}};
    for (const keyhelp& k : keys) {
        prtclrstr(k.key, k.column, 24, 0, yellow, black);
        prtclrstr(k.meaning, static_cast<int16_t>(k.column + std::strlen(k.key)), 24, 0, lightgrey, black);
    }
}

void PrintView(int64_t view, int64_t count) {
    // Large enough for any two numbers: 5 characters for the word and its space, 20 for each
    // number with a sign, 1 for the slash and 1 for the terminator make 47.
    char text[48];
    std::snprintf(text, sizeof text, "View %lld/%lld", static_cast<long long>(view), static_cast<long long>(count));
    prtclrstr(text, 2, 4, 0, yellow, blue);
}

void CDDefs(node** current, menustruct* menu) {
    node* definition = *current;
    choicelist formats(formatnames);
    const int16_t x = cddefsvaluecolumn;
    for (int16_t selection = 0;;) {
        clrstatusline(lightgrey, black);
        selection = RunMenu(menu, cddefsmenucount, selection);
        if (selection == -1) return;
        int16_t y = menu[selection].y;
        // Worked out again for each choice, so a format changed through item 1 decides at once
        // whether the two area-file items open. For a format without an area file they do nothing
        // and keep their stored values.
        bool arealist = UsesAreaFile(definition->format);
        switch (selection) {
        case 0:
            EditText(definition->formatname, x, y, false);
            break;
        case 1:
            definition->format = formats.Stepped(definition->format, x, y);
            break;
        case 2:
            if (arealist) EditText(definition->areafile, x, y, true);
            break;
        case 3:
            if (arealist) definition->arealineskip = Typed(definition->arealineskip, x, y);
            break;
        case 4:
            EditText(definition->descfile, x, y, true);
            break;
        case 5:
            definition->desclineskip = Typed(definition->desclineskip, x, y);
            break;
        case 6:
            definition->descpos = Typed(definition->descpos, x, y);
            break;
        case 7:
            definition->extdescpos = Typed(definition->extdescpos, x, y);
            break;
        }
    }
}

void SearchCDDefs(node** list, node** current, int64_t* view) {
    SavedArea saved(25, 12, 31, 3);
    border(25, 12, 30, 2, "Search", -1, lightcyan, black, yellow, blue);
    prtclrstr("Search For:", 26, 12, 0, lightgrey, black);
    char pattern[16] = "";
    inputfunction(pattern, 39, 13, 15, -1, cyan, black, blue, green);

    // Every search starts again at the first definition.
    if (pattern[0] != '\0') {
        int64_t position = 1;
        for (node* definition = *list; definition != nullptr; definition = definition->next, ++position) {
            // Upper-cased in a copy, so the stored name keeps its case while it is compared with
            // the upper-cased pattern.
            char name[sizeof definition->formatname];
            std::snprintf(name, sizeof name, "%s", definition->formatname);
            dos_upcase(name);
            if (std::strstr(name, pattern) != nullptr) {
                *current = definition;
                *view = position;
                // The first match wins, and it may lie anywhere in the name: DISC matches MY DISC
                // SET. Without a match, current and view keep their values.
                break;
            }
        }
    }
    saved.restore();
}

void BrowseCDDefs(node** list, node** current, int64_t count, int64_t* view) {
    // As many rows as there are definitions, however many that is.
    std::unique_ptr<listentry[]> names(new listentry[static_cast<std::size_t>(count)]);
    int64_t filled = 0;
    // Stops at the end of the array or of the list, whichever comes first, so filled is the number
    // of rows really written.
    for (node* definition = *list; filled < count && definition != nullptr; definition = definition->next)
        std::snprintf(names[filled++], sizeof names[0], "%s", definition->formatname);

    int64_t chosen = picklist(20, "Nodelist Definitions", names.get(), filled, lightgrey, black, yellow, blue, blue,
                              lightgrey, lightcyan, black);
    if (chosen < 0) return;
    node* definition = *list;
    // The rows were filled in list order, so the row number is the number of steps from the head:
    // row 2 is the third definition and becomes view 3.
    for (int64_t i = 0; i < chosen; ++i) definition = definition->next;
    *current = definition;
    *view = chosen + 1;
}

// --- Saving the configuration ---------------------------------------------------

namespace {

bool SaveRecord(const genconfigstruct* config) {
    DosFile file;
    if (!file.open(configfilename, "wb")) return false;
    bool written = file.write(config, sizeof *config);
    // close comes first in the test so that it runs even after a failed write, and its own failure
    // counts as not saved.
    return file.close() && written;
}

bool SaveDefinitions(node* head) {
    // No definitions, no file: the import front end then knows there are
    // none to choose from.
    if (head == nullptr) return dos_remove(definitionsfilename) || dos_host_path(definitionsfilename).empty();
    DosFile file;
    if (!file.open(definitionsfilename, "wb")) return false;
    bool written = true;
    // Writes the first nodedatasize bytes of each node, back to back and without a count, so
    // whatever is to be saved must lie at the front of node. The first failed write ends the loop.
    for (node* definition = head; definition != nullptr && written; definition = definition->next)
        written = file.write(definition, nodedatasize);
    return file.close() && written;
}

}  // namespace

std::vector<std::string> SaveConfig(genconfigstruct* config, node** head) {
    // Both files are tried even when the first fails, so the caller can name each one that was not
    // saved; an empty result means success.
    std::vector<std::string> failed;
    if (!SaveRecord(config)) failed.emplace_back(configfilename);
    if (!SaveDefinitions(*head)) failed.emplace_back(definitionsfilename);
    return failed;
}
