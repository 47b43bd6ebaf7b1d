/*
 * Makes one area from each line of the list that definition names, after the lines to be skipped.
 * GetDirsTxtAreaInfo splits the line in place and fills the record that begin gave; dirstxt then
 * reads the token back from the same changed line to judge its length before finish. A token over
 * maxtoken gets no directory in the split and is passed over in the caller, so both tests must
 * keep the same limit.
 */
#include "import/dirstxt.h"

#include <cstdio>
#include <cstring>

#include "import/areaflow.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "platform/text/utf8to437.h"

namespace {

// A longer token cannot make a path that fits dlpath.
constexpr std::size_t maxtoken = 38;

// Lists that give folders a middle column (docs <DIR> Documentation) name
// the area after it.
const char* AfterDirColumn(const char* description) {
    const char* word = description + std::strspn(description, " ");
    constexpr char mark[] = "<DIR>";
    constexpr std::size_t marklength = sizeof mark - 1;
    // A text shorter than the mark stops the loop at its terminator, which equals no character of
    // the mark, so nothing past the end is read.
    for (std::size_t i = 0; i < marklength; ++i)
        if (dos_upcase(word[i]) != mark[i]) return description;
    char after = word[marklength];
    // The mark counts only as a whole word: "<DIR> Documentation" gives " Documentation", but
    // "<DIR>X" comes back unchanged.
    return after == 0 || after == ' ' ? word + marklength : description;
}

}  // namespace

void dirstxt(char drive, genconfigstruct* config, char separator, node*& definition, Logfile& log, ImportPass pass) {
    char listpath[80];
    std::snprintf(listpath, sizeof listpath, "%c:\\%s", drive, definition->areafile);
    DosTextInput list(listpath);
    bool utf8 = list.starts_in_utf8();
    AreaTotals totals;
    {
        AreaFlow flow(drive, config, *definition, log, totals, pass);
        char line[80];
        int64_t number = 0;
        for (int16_t skip = 0; skip < definition->arealineskip; ++skip, ++number) getline(list, line);
        while (flow.isopen() && getline(list, line)) {
            DosStep area;
            GetDirsTxtAreaInfo(line, drive, separator, flow.begin(), config, log, utf8);
            AreaFlow::listline where{definition->areafile, ++number};
            // The token ends at the separator, which the split made a NUL.
            const char* token = line + std::strspn(line, std::string(1, separator).c_str());
            if (std::strlen(token) > maxtoken) flow.passover(where, token, "directory too long for a download path");
            flow.finish(where);
        }
        LogListTrouble(list, listpath, log);
    }
    log.cdsum(totals.areas, totals.files, totals.bytes);
}

void GetDirsTxtAreaInfo(char* line, char drive, char separator, farearec& area, genconfigstruct* config, Logfile& log,
                        bool utf8) {
    char* token = line;
    while (*token == separator) ++token;
    const char* description = "";
    if (char* end = std::strchr(token, separator); end != nullptr) {
        *end = 0;
        description = end + 1;
    }

    char path[80] = "";
    std::size_t length = std::strlen(token);
    // An empty or overlong token leaves path empty and sets no directory; the area's name is still
    // set below.
    if (length > 0 && length <= maxtoken) {
        dos_upcase(token);
        // With drive D, both games and \games end up as D:\GAMES\.
        std::snprintf(path, sizeof path, "%c:%s%s", drive, token[0] == '\\' ? "" : "\\", token);
        if (path[std::strlen(path) - 1] != '\\') std::strcat(path, "\\");
        SetAreaDirectory(area, path, path, config, log);
    }

    char text[80];
    std::snprintf(text, sizeof text, "%s", AfterDirColumn(description));
    if (utf8) utf8_to_cp437(text);
    trimstr(text);
    std::size_t textlength = std::strlen(text);
    // One closing full stop is dropped: "Games." becomes "Games", while "Games.." keeps one.
    if (textlength > 0 && text[textlength - 1] == '.') text[textlength - 1] = 0;
    std::string kept = SetAreaName(area, text);
    ShowAreaTexts(kept.c_str(), path);
}
