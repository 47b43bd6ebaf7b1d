#include "import/drivelst.h"

#include "platform/dos/dosfs.h"
#include "platform/dos/drivemap.h"

namespace {

// Floppy drives are never offered for a CD.
constexpr int firstharddrive = 2;

int16_t Flag(bool value) { return value ? int16_t{-1} : int16_t{0}; }

}  // namespace

// The drive letters here are the drive map's: a letter is present when the
// map names it, whether or not its folder (or disc image) can be used.
void drivelist(int16_t table[26][2]) {
    for (int drive = 0; drive < drivecount; ++drive) {
        bool present = drive >= firstharddrive && (dos_drive_exists(drive) || DriveUnavailable(drive));
        table[drive][0] = Flag(present);
        table[drive][1] = Flag(present && dos_drive_is_network(drive));
    }
}

bool DriveUnavailable(int drive) { return !drive_problem(drive).empty(); }

void LogDriveSetup(Logfile& log) {
    for (const std::string& note : drive_map_notes()) log.note(note.c_str());
}
