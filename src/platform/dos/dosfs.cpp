/*
 * Drops what the DOS services remember between calls, and ties a step of the host folder cache to
 * an object's lifetime.
 */
#include "platform/dos/dosfs.h"

#include "platform/dos/dosdrive.h"
#include "platform/dos/dosfilehint.h"
#include "platform/dos/doslocate.h"
#include "platform/dos/drivemap.h"
#include "platform/volume/foldercache.h"

void dos_reset() {
    drive_map_reset();
    host_folders().clear();
    doslayer::forget_file_folder();
    doslayer::forget_found_folders();
    dos_forget_drive_folders();
}

DosStep::DosStep() : outer(host_folders().step_begin()) {}

// Returns step_begin's answer, so the cache can tell an inner step's end.
DosStep::~DosStep() { host_folders().step_end(outer); }
