/*
 * Fills the menu tables with labels, help texts and screen positions, and draws the current
 * settings beside them. A screen's fill function has to run before its print function, because the
 * printers take the row of each value from the item. Items and values are paired by index alone,
 * so a change to the order of a menu's items needs the same change in its printer. The printers
 * only read the settings.
 */
#include "config/menuinit.h"

#include <cstdio>

#include "ui/colours.h"
#include "ui/display.h"

// The position is the stored scantype code, which InitArea also writes into the area record.
// Reordering the names would therefore change the meaning of settings already saved.
const char* const scantypenames[scantypecount] = {"Default ON", "Default OFF", "Always"};

// After index 0 the names come in pairs, one for each key: odd indexes ascend and even ones
// descend. SortCode in init.cpp calculates from this layout: index 5, File Size ascending, gives
// key 3, and index 6 gives 256 - 3 = 253. New keys belong at the end, as a pair, with the limit of
// 18 in SortCode raised to match.
const char* const sortordernames[sortordercount] = {
    "None",
    "Filename         (Ascending)",
    "Filename         (Decending)",
    "Filedate         (Ascending)",
    "Filedate         (Decending)",
    "File Size        (Ascending)",
    "File Size        (Decending)",
    "File Points      (Ascending)",
    "File Points      (Decending)",
    "File U/L Date    (Ascending)",
    "File U/L Date    (Decending)",
    "File Extention   (Ascending)",
    "File Extention   (Decending)",
    "Downloaded Date  (Ascending)",
    "Downloaded Date  (Decending)",
    "Times Downloaded (Ascending)",
    "Times Downloaded (Decending)",
    "Uploader Name    (Ascending)",
    "Uploader Name    (Decending)",
};

namespace {

// One line of a menu as written in the lists below. It has no x because all items of a menu share
// one column.
struct iteminit {
    const char* label;
    const char* help;
    int16_t y;
};

// N is deduced from the braced list, so exactly the items written there are filled, and the
// caller's array must hold at least that many. The counts in menuinit.h have to agree with the
// lists, since two of the printers loop up to those constants.
template <std::size_t N>
void FillMenu(menustruct* menu, int16_t x, const iteminit (&items)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        // A text longer than its field is cut and still terminated. The "%s" keeps a percent sign
        // in a text, such as the one in the "% Debug" label, from being read as a format.
        std::snprintf(menu[i].label, sizeof menu[i].label, "%s", items[i].label);
        std::snprintf(menu[i].help, sizeof menu[i].help, "%s", items[i].help);
        menu[i].x = x;
        menu[i].y = items[i].y;
    }
}

// Values are shown in cyan on black.
unsigned char ValueAttrib() { return SetAttrib(cyan, black); }

// The row comes from the item, so a value follows its label when the label is moved in the fill
// list.
void PrintText(const menustruct& item, int16_t column, const char* text) {
    textcell* cursor = SetCursor(column, item.y, Screen);
    sputstr(cursor, text, ValueAttrib());
}

void PrintNumber(const menustruct& item, int16_t column, int16_t value) {
    textcell* cursor = SetCursor(column, item.y, Screen);
    sputint(cursor, value, ValueAttrib());
}

// A flag shows only when it holds one of the two values a flag may have.
const char* FlagText(int16_t flag) {
    // Yes is -1, with all bits set, so FlagBit in init.cpp finds the low bit it keeps. A stored 1
    // would show as blank here.
    if (flag == -1) return "Yes";
    if (flag == 0) return "No";
    return "";
}

// The name of a code, nothing for a code without one.
const char* CodeName(const char* const* names, int16_t count, int16_t code) {
    // LoadConfig copies codes from the file without checking their range, so the test has to come
    // before the lookup. With the 19 sort orders, code 18 gives the last name, while 19 and -1
    // give an empty text.
    return code >= 0 && code < count ? names[code] : "";
}

}  // namespace

void InitImportMenu(menustruct* menu) {
    FillMenu(menu, 31,
             {{"Select Drive", "Select CD Drive Letter", 11},
              {"Select Format", "Select CD-Rom Format Profile", 12},
              {"Import!", "Start Importing CD", 13},
              {"Quit", "Quit this program", 14}});
}

void InitMainMenu(menustruct* menu) {
    FillMenu(menu, 31,
             {{"General", "Paths and Other Information", 11},
              {"File Area Setup", "Default For Created File Areas", 12},
              {"CD Type Setup", "Definitions For The Different CD Types", 13},
              {"Log Options", "Toggle what is written to program log files", 14},
              {"Information", "Information about this program", 15},
              {"Quit", "Quit this program", 16}});
}

void InitGeneralConfigMenu(menustruct* menu) {
    FillMenu(menu, 6,
             {{"CONFIG.TG", "Path and Filename To CONFIG.TG", 11},
              {"Log Path", "Path and Filename of Log File To Be Created", 12},
              {"Uploader Name", "Name To Put In The File Uploader Name", 13},
              {"Run INDEX.EXE", "Set To Yes To Run INDEX.EXE After CD Import", 14}});
}

void PrintGeneralMenuSelection(menustruct* menu, genconfigstruct* config) {
    PrintText(menu[0], generalvaluecolumn, config->tgconfig);
    PrintText(menu[1], generalvaluecolumn, config->logpath);
    PrintText(menu[2], generalvaluecolumn, config->uploader);
    PrintText(menu[3], generalvaluecolumn, FlagText(config->runindex));
}

void InitLogMenu(menustruct* menu) {
    FillMenu(menu, 27,
             {{"* General Info", "General Information", 11},
              {"! Errors", "Major and minor errors that occur during execution", 12},
              {"+ Area Summary Info", "Logs Summary Information For Individual Areas", 13},
              {"- CD Summary Info", "Logs Summary Information For The Entire CD", 14},
              {"% Debug", "Debugging messages", 15}});
}

void PrintLogMenuSelection(menustruct* menu, genconfigstruct* config) {
    // The flags stand in the order of the items in InitLogMenu, so that one index serves both.
    const int16_t flags[logmenucount] = {config->loggeneral, config->logerrors, config->logarea, config->logcd,
                                         config->logdebug};
    for (int16_t i = 0; i < logmenucount; ++i) PrintText(menu[i], logvaluecolumn, FlagText(flags[i]));
}

void InitFileSetupMenu(menustruct* menu) {
    FillMenu(menu, 1,
             {{"Description Prefix", "File Area Description Prefix", 5},
              {"Filename Prefix", "Filename Prefix", 6},
              {"List Header", "List Header", 7},
              {"List ACS", "List ACS", 8},
              {"Names ACS", "Names ACS", 9},
              {"Upload ACS", "Upload ACS", 10},
              {"Download ACS", "Download ACS", 11},
              {"Sysop ACS", "Sysop ACS", 12},
              {"Scan Type", "Scan Type", 13},
              {"FA Location", "Location For FA Files", 14},
              {"Primary Sorting", "Primary Sorting Order", 15},
              {"Secondary Sorting", "Secondary Sorting Order", 16},
              {"No Ratio", "Toggle No File Ratios Flag", 17},
              {"Visible", "Visible to users w/o access?", 18},
              {"GIF Spec", "Include GIF File Specs", 19},
              {"Free DL", "All Files Imported Will Be Flagged As Free", 20},
              {"No Time", "All Files Imported Will Not Have Time Checked", 21}});
}

void PrintFileSetupMenuSelection(menustruct* menu, genconfigstruct* config) {
    // The order is that of InitFileSetupMenu. The entries point into config or at constant texts,
    // so nothing is copied. A menu count raised without a new entry here would leave a null
    // pointer at the end for PrintText.
    const char* const values[filesetupmenucount] = {
        config->descprefix,
        config->fileprefix,
        config->listheader,
        config->listacs,
        config->namesacs,
        config->uploadacs,
        config->downloadacs,
        config->sysopacs,
        CodeName(scantypenames, scantypecount, config->scantype),
        config->falocation,
        CodeName(sortordernames, sortordercount, config->primarysort),
        CodeName(sortordernames, sortordercount, config->secondarysort),
        FlagText(config->noratio),
        FlagText(config->visible),
        FlagText(config->gifspec),
        FlagText(config->freedl),
        FlagText(config->notime),
    };
    for (int16_t i = 0; i < filesetupmenucount; ++i) PrintText(menu[i], filesetupvaluecolumn, values[i]);
}

// Rows 6 and 10 stay free, which sets the name, the area file items and the description file items
// apart.
void InitCDDefsMenu(menustruct* menu) {
    FillMenu(menu, 1,
             {{"Format Name", "Name of CD-Rom Format", 5},
              {"Format", "Format of Area Description File", 7},
              {"Area Filename", "Path+Filename of With Area Descriptions In It", 8},
              {"Area Lines Skip", "Number of Lines To Skip In Area Description File", 9},
              {"Description File", "File Containing File Descriptions", 11},
              {"Desc Lines Skip", "Number Of Lines Before First File Line", 12},
              {"Desc Position", "Column For First Line Of Description", 13},
              {"Ext Desc Position", "Column For Remaining Description Lines", 14}});
}

// Any other value, a code without a name included, gives false, and PrintMenuSelection then leaves
// out the two area items.
bool UsesAreaFile(int16_t format) { return format == commaarealist || format == spacearealist; }

void PrintMenuSelection(menustruct* menu, node* current) {
    PrintText(menu[0], cddefsvaluecolumn, current->formatname);
    PrintText(menu[1], cddefsvaluecolumn, CodeName(formatnames, formatcount, current->format));
    // For the other formats nothing is written on these two rows, not even blanks, and the stored
    // values stay in the definition.
    if (UsesAreaFile(current->format)) {
        PrintText(menu[2], cddefsvaluecolumn, current->areafile);
        PrintNumber(menu[3], cddefsvaluecolumn, current->arealineskip);
    }
    PrintText(menu[4], cddefsvaluecolumn, current->descfile);
    PrintNumber(menu[5], cddefsvaluecolumn, current->desclineskip);
    PrintNumber(menu[6], cddefsvaluecolumn, current->descpos);
    PrintNumber(menu[7], cddefsvaluecolumn, current->extdescpos);
}
