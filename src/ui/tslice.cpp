/*
 * Works out which system the program runs under and provides the blocking key read. get_character
 * waits through wait_for_key, which identifies the host again and then idles until a key is there.
 * The findings live in three globals: the chosen id, a bit for each system found, and versions
 * indexed by id.
 */
#include "ui/tslice.h"

#include "platform/terminal/keyboard.h"

int16_t id_os = 0;
int16_t id_os_type = 0;
int16_t id_os_ver[7][2] = {};

namespace {

enum : int16_t { bitdos = 1, bitos2 = 2, bitdesqview = 4, bitwindows = 8 };

void SetVersion(int id, int major, int minor) {
    id_os_ver[id][0] = static_cast<int16_t>(major);
    id_os_ver[id][1] = static_cast<int16_t>(minor);
}

// With low at 0 or 0x80 the second query decides, and a nonzero result there leaves the Windows
// bit clear. Otherwise Windows is taken as present: low 4 and high 10 are stored as 4 and 10.
void DetectWindows(const hostanswers& answers) {
    int low = answers.winenhancedlow;
    if (low == 0 || low == 0x80) {
        if (answers.winversionresult != 0) return;
        SetVersion(3, answers.winversionmajor, answers.winversionminor);
    } else if (low == 1 || low == 0xFF) {
        SetVersion(3, 2, 1);
    } else {
        SetVersion(3, low, answers.winenhancedhigh);
    }
    id_os_type |= bitwindows;
}

}  // namespace

int16_t ChooseOs(const hostanswers& answers) {
    // Versions from an earlier call are not cleared, so entries 0 to 3 count only while their bits
    // are set.
    id_os_type = 0;
    id_os = 0;
    if (answers.dosmajor < 10) {
        SetVersion(0, answers.dosmajor, answers.dosminor);
        id_os_type |= bitdos;
    } else {
        SetVersion(1, answers.dosmajor / 10, answers.dosminor);
        id_os_type |= bitos2;
    }
    DetectWindows(answers);
    if (answers.desqviewlow != 0xFF) {
        SetVersion(2, answers.desqviewmajor, answers.desqviewminor);
        id_os_type |= bitdesqview;
    }
    // Later tests override earlier ones: OS/2 wins over DESQview, DESQview over Windows, Windows
    // over DOS.
    if (id_os_type & bitdos) id_os = 0;
    if (id_os_type & bitwindows) id_os = 3;
    if (id_os_type & bitdesqview) id_os = 2;
    if (id_os_type & bitos2) id_os = 1;
    if (id_os == 3 && id_os_ver[3][0] >= 4) {
        id_os = 5;
        SetVersion(5, id_os_ver[3][0], id_os_ver[3][1]);
    }
    if (id_os == 1 && id_os_ver[1][1] >= 4) {
        id_os = 6;
        SetVersion(6, id_os_ver[1][0], id_os_ver[1][1]);
    }
    return id_os;
}

int16_t get_os() { return ChooseOs(host_query()); }

// Every host's idle call comes down to the same thing here: sleep in the
// kernel until the terminal has something for us.
void t_slice(int16_t) { kbd_idle(); }

void wait_for_key() {
    int16_t id = get_os();
    while (!kbd_key_waiting()) t_slice(id);
}

// An extended key takes two calls: 0 first, then its scan code.
unsigned char get_character() {
    wait_for_key();
    return kbd_read_key();
}
