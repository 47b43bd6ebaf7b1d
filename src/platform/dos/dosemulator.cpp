/*
 * Picks the naming rule in a fixed order: a valid setting, then a telltale section in the
 * configuration files, then the default. The note is built along the way, so a setting that was
 * ignored is still mentioned whichever later step decides.
 */
#include "platform/dos/dosemulator.h"

#include <cstdlib>
#include <fstream>

#include "platform/dos/dosboxconf.h"

namespace {

// Sections that only DOSBox-X writes into its configuration files.
constexpr const char* dosboxxsections[] = {"pc98", "dosv", "ttf", "ide, primary"};

constexpr char overriding[] = " (set PELMO_DOS_EMULATOR=dosbox or dosbox-x to choose)";

// The first configuration file holding a section only DOSBox-X writes,
// and that section; false when none does.
bool written_by_dosbox_x(std::string& file, std::string& section) {
    for (const std::string& name : dosbox_config_files()) {
        std::ifstream in(name);
        if (!in) continue;
        std::set<std::string> sections = dosbox_config_sections(in);
        // The section names read come in lower case, so the table must be in lower case too. The
        // first file with a match ends the search.
        for (const char* only : dosboxxsections) {
            if (sections.count(only) == 0) continue;
            file = name;
            section = only;
            return true;
        }
    }
    return false;
}

std::string named_by(dos_naming rule, const std::string& why) {
    return std::string("DOS names follow ") + dos_emulator_name(rule) + ": " + why;
}

}  // namespace

emulator_choice choose_dos_emulator() {
    const char* setting = std::getenv("PELMO_DOS_EMULATOR");
    std::string word = setting != nullptr ? setting : "";
    // The match is exact, so "DOSBox-X" counts as unknown. A match returns before any
    // configuration file is opened.
    for (dos_naming rule : {dos_naming::dosbox, dos_naming::dosbox_x})
        if (word == dos_naming_word(rule)) return {rule, named_by(rule, "PELMO_DOS_EMULATOR=" + word)};
    // Ends in "; " because the reason for the actual choice is appended to it.
    std::string unknown =
        word.empty() ? "" : "PELMO_DOS_EMULATOR=" + word + " is neither dosbox nor dosbox-x, so it is not used; ";
    std::string file;
    std::string section;
    if (written_by_dosbox_x(file, section))
        return {dos_naming::dosbox_x, named_by(dos_naming::dosbox_x, unknown + file + " has the section [" + section +
                                                                         "], which only DOSBox-X writes" + overriding)};
    if (!unknown.empty())
        return {dos_naming::dosbox, named_by(dos_naming::dosbox, unknown + "the default" + overriding)};
    // An empty setting ends here like an unset one, with no note.
    return {};
}
