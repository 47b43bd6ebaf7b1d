#include "config/cfgprog.h"

// The settings screens are not built yet: the banner stays.
void ConfigProgram() {}
