/*
 * Keeps the running import's mode and a dry run's given-out names in shared variables, which
 * ImportModeScope replaces and its destructor restores, so nested scopes must end in reverse
 * order.
 */
#include "import/importmode.h"

#include <utility>

namespace {

const ImportMode interactive{};
const ImportMode* current = &interactive;
// The .FA paths a dry run has given out, as DOS spells them (upper case).
std::set<std::string> takennames;

std::string Folded(std::string path) {
    for (char& c : path)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return path;
}

}  // namespace

ImportModeScope::ImportModeScope(const ImportMode& mode) : saved(current), savedtaken(std::move(takennames)) {
    // Only the address is kept: the caller's mode must outlive the scope.
    current = &mode;
    // A moved-from set has no guaranteed content, hence the clear.
    takennames.clear();
}

ImportModeScope::~ImportModeScope() {
    current = saved;
    takennames = std::move(savedtaken);
}

const ImportMode& CurrentImportMode() { return *current; }

void TakeAreaFileName(const std::string& fapath) {
    if (current->dryrun) takennames.insert(Folded(fapath));
}

bool AreaFileNameTaken(const std::string& fapath) {
    return current->dryrun && takennames.count(Folded(fapath)) != 0;
}
