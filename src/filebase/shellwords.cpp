/*
 * Gathers the words of one kind, chosen by the single argument, in a WordList and prints them when
 * the source has been read to its end. Drives come from the drive map, formats from the loaded
 * definitions, and targets from the areas of FAREAS.DAT, which is found through the Telegard
 * configuration. A source that stops early leaves the list as it is, so the run still ends with
 * exitdone.
 */
#include "filebase/shellwords.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "core/exitstatus.h"
#include "core/init.h"
#include "core/linklist.h"
#include "core/pasfunc.h"
#include "core/tgfunc.h"
#include "filebase/fareas.h"
#include "import/miscfunc.h"
#include "platform/dos/drivemap.h"
#include "platform/terminal/console.h"
#include "platform/text/dosname.h"

namespace {

// Each word once, in the order first met; empty words are left out.
class WordList {
public:
    void add(const std::string& word) {
        // The set answers whether the word is new, the vector keeps the order: ten areas with one
        // CD label give that label once, at its first place.
        if (!word.empty() && seen.insert(word).second) words.push_back(word);
    }
    void print(std::FILE* out) const {
        for (const std::string& word : words) std::fprintf(out, "%s\n", word.c_str());
    }

private:
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
};

void AddDrives(WordList& words) {
    // Drives count from 0 for A:, so starting at 2 makes C: the first one offered.
    for (int drive = 2; drive < drivecount; ++drive)
        if (drive_problem(drive).empty() && drive_volume(drive) != nullptr)
            words.add(std::string(1, static_cast<char>('A' + drive)) + ":");
}

void AddFormats(WordList& words) {
    node* definitions = nullptr;
    CreateList(&definitions);
    LoadDefinitions(&definitions);
    for (node* definition = definitions; definition != nullptr; definition = definition->next)
        words.add(console_text(definition->formatname));
    DestroyList(&definitions);
}

// Only with the settings and CONFIG.TG there: finding Telegard without
// them would search the drives or end the program.
void AddRemoveTargets(WordList& words) {
    if (fileexist(configfilename) == 0) return;
    genconfigstruct config{};
    node* definitions = nullptr;
    CreateList(&definitions);
    LoadConfig(&config, &definitions);
    // LoadConfig fills the definitions as well, but the config alone is needed from here on.
    DestroyList(&definitions);
    if (config.tgconfig[0] == 0 || fileexist(config.tgconfig) == 0) return;
    FareasImage image;
    if (!ReadFareas(GetTGDataPath(config.tgconfig) + fareasname, image)) return;
    for (const farearec& area : image.areas) {
        // /R can match no other areas, so their labels and paths would be useless offers.
        if (!MadeByPelmo(area)) continue;
        words.add(console_text(pstringtext(area.cdlabel)));
        words.add(console_text(pstringtext(area.dlpath)));
    }
}

}  // namespace

int PrintShellWords(int count, char** arguments, std::FILE* out, std::FILE* err) {
    // Any count but one leaves the kind empty, which matches no branch and ends in the usage line.
    std::string kind = count == 1 ? dos_upper(arguments[0]) : "";
    WordList words;
    if (kind == "DRIVES") {
        AddDrives(words);
    } else if (kind == "FORMATS") {
        AddFormats(words);
    } else if (kind == "TARGETS") {
        AddRemoveTargets(words);
    } else {
        std::fprintf(err, "usage: pelmo /W DRIVES|FORMATS|TARGETS\n");
        return exitbadarguments;
    }
    words.print(out);
    return exitdone;
}
