#include "import/import.h"

// The import dialogue is not built yet: the banner stays.
void ImportProgram() {}
