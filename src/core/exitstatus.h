// The process's exit statuses, the same for every switch.
#pragma once

enum ExitStatus : int {
    exitdone = 0,            // done (also when nothing was new)
    exitnoconfigtg = 1,      // CONFIG.TG needed and not found
    exitnoterminal = 2,      // needs a terminal and has none (also /R or /V /F without /Y)
    exitunsaved = 3,         // /C could not save PELMO.CFG or CDDEFS.CFG
    exitbadarguments = 4,    // bad arguments to a switch, or a file it needs is missing
    exitimporterrors = 5,    // the import ran, with errors, after writing all it could
    exitnothingmatched = 6,  // /R matched nothing
    exitbasebroken = 7,      // /V found errors
    exitnocurrentdir = 8,    // the current folder cannot be used
};
