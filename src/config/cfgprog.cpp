#include "config/cfgprog.h"

#include "platform/dosfs.h"

// The settings screens are not built yet: the banner stays.
void ConfigProgram() {}

// --- Saving the configuration ---------------------------------------------------

namespace {

constexpr char configfile[] = "PELMO.CFG";
constexpr char definitionsfile[] = "CDDEFS.CFG";

bool SaveRecord(const genconfigstruct* config) {
    DosFile file;
    if (!file.open(configfile, "wb")) return false;
    bool written = file.write(config, sizeof *config);
    return file.close() && written;
}

bool SaveDefinitions(node* head) {
    // No definitions, no file: the import front end then knows there are
    // none to choose from.
    if (head == nullptr) return dos_remove(definitionsfile) || dos_host_path(definitionsfile).empty();
    DosFile file;
    if (!file.open(definitionsfile, "wb")) return false;
    bool written = true;
    for (node* definition = head; definition != nullptr && written; definition = definition->next)
        written = file.write(definition, nodedatasize);
    return file.close() && written;
}

}  // namespace

std::vector<std::string> SaveConfig(genconfigstruct* config, node** head) {
    std::vector<std::string> failed;
    if (!SaveRecord(config)) failed.emplace_back(configfile);
    if (!SaveDefinitions(*head)) failed.emplace_back(definitionsfile);
    return failed;
}
