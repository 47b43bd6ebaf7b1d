// Which emulator the BBS runs in, chosen once for the run, so that every
// DOS name PELMO works out is the one that emulator shows:
// PELMO_DOS_EMULATOR ("dosbox" for DOSBox 0.74 and DOSBox Staging,
// "dosbox-x"), else told from the DOSBox configuration PELMO_DOSBOX_CONF
// names, else DOSBox.
#pragma once

#include "platform/internal.h"

#include <string>

#include "platform/text/dosname.h"

struct emulator_choice {
    dos_naming rule = dos_naming::dosbox;
    // The "* " note saying which was chosen and why; "" for the plain
    // default (no setting, no configuration that tells).
    std::string note;
};

emulator_choice choose_dos_emulator();
