// Telegard's INDEX.EXE run inside DOSBox, the emulator the BBS itself runs
// in, with a configuration of PELMO's own: the BBS's configuration opens
// the modem and serial ports that the running BBS holds.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/drivemap.h"
#include "platform/run/process.h"
#include "platform/text/dosname.h"

struct dosbox_job {
    std::vector<drive_mount> mounts;    // the drives, as PELMO resolved them
    std::string dosfolder;              // "C:\TG\": made current before the commands
    std::vector<std::string> commands;  // "INDEX.EXE BUILD FILES", ...
};

// The commands DOSBox runs, from a batch file: the mounts, the change of
// drive and folder, the job's commands and "exit". A drive whose path
// cannot be handed to DOSBox's shell whole (it holds a double quote, a
// percent sign, which DOSBox's batch reading expands, or a line end or
// other control character) is left out, and a label that cannot is
// dropped; false, with the path in `refused`, when that is the drive of
// the job's own folder, or the folder itself cannot be handed over.
bool dosbox_commands(const dosbox_job& job, std::vector<std::string>& commands, std::string& refused);

// A note for each drive dosbox_commands leaves out.
std::vector<std::string> dosbox_left_out(const dosbox_job& job);

// PELMO's own DOSBox configuration: no serial ports, modem, sound or
// joystick, and no window to speak of; for DOSBox-X also no parallel
// ports, printer or NE2000 networking (slirp, pcap), which it adds.
std::string dosbox_configuration(dos_naming emulator = dos_naming_rule());

// The emulator the BBS runs in, as the log names it: "DOSBox" or "DOSBox-X".
const char* dosbox_name();

// The DOSBox program: PELMO_DOSBOX when set, else "dosbox" (for DOSBox-X
// "dosbox-x") in PATH; "" when it names nothing that can be run.
std::string dosbox_program();

// Runs the job in DOSBox, headless (SDL's dummy video and audio drivers
// unless the caller chose others), with no input and its output thrown
// away, stopped after `seconds`. `problem` names why it could not be
// started at all (no DOSBox, a path refused, no folder for the
// configuration).
process_outcome dosbox_run(const dosbox_job& job, int seconds, std::string& problem);
