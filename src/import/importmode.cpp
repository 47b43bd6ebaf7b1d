#include "import/importmode.h"

#include <utility>

#include "platform/text/dosname.h"

namespace {

const ImportMode interactive{};
const ImportMode* current = &interactive;
// The .FA paths a dry run has given out, as DOS spells them (upper case).
std::set<std::string> takennames;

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

void TakeAreaFileName(const std::string& fapath) { takennames.insert(dos_upper(fapath)); }

bool AreaFileNameTaken(const std::string& fapath) { return takennames.count(dos_upper(fapath)) != 0; }
