#include "platform/dos/dosboxconf.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/drivelst.h"
#include "platform/dos/dosfs.h"
#include "platform/dos/drivemap.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The folder that relative paths start from, then the home folder that stands in for "~".
const path_base base = {"/srv/bbs", "/home/sysop"};

// What a line gives: the drive ("" for none), its mount (kind, path,
// label) or "unmounted", and the note.
struct LineCase {
    std::string line;
    std::string drive;
    // Compared only when the line names a drive; otherwise the test just requires that there is no
    // mount.
    std::string mount;
    std::string note;
};

// Puts a mount into one string, so a failed comparison shows kind, path and label together. The
// label appears in brackets only when there is one.
std::string Shown(const std::optional<dosbox_mount>& mount) {
    if (!mount) return "unmounted";
    // Indexed by the value of the kind, so the order here has to follow the enumeration.
    const char* kinds[] = {"folder", "cdfolder", "image"};
    return std::string(kinds[static_cast<int>(mount->kind)]) + " " + mount->path +
           (mount->label.empty() ? "" : " [" + mount->label + "]");
}

TEST(DosboxConfig, EachAutoexecLineGivesItsDriveOrANote) {
    const std::vector<LineCase> cases = {
        {"mount c /srv/bbs", "C", "folder /srv/bbs", ""},
        {"MOUNT C /srv/bbs/", "C", "folder /srv/bbs", ""},
        {"@Mount d: /srv/files -t DIR", "D", "folder /srv/files", ""},
        {"z:\\mount.com e /media/cdrom -t cdrom -label share95", "E", "cdfolder /media/cdrom [SHARE95]", ""},
        {"mount e -label SHARE95 /media/cdrom -t cdrom", "E", "cdfolder /media/cdrom [SHARE95]", ""},
        {"mount -t cdrom -label SHARE95 e /media/cdrom", "E", "cdfolder /media/cdrom [SHARE95]", ""},
        {"mount e /media/cdrom -t cdrom -label \"A LONG CD LABEL\"", "E", "cdfolder /media/cdrom [A LONG CD L]", ""},
        {"mount e /media/cdrom -t cdrom -usecd 0 -ioctl", "E", "cdfolder /media/cdrom", ""},
        {"mount f \"/srv/my cds/disc one\" -t cdrom", "F", "cdfolder /srv/my cds/disc one", ""},
        {"mount f /srv/\"my cds\"/two", "F", "folder /srv/my cds/two", ""},
        {"mount g ~/cds", "G", "folder /home/sysop/cds", ""},
        {"mount g ~", "G", "folder /home/sysop", ""},
        {"mount g ~sysop/cds", "G", "folder /srv/bbs/~sysop/cds",
         "G: names the relative folder \"~sysop/cds\", taken as /srv/bbs/~sysop/cds from the folder PELMO was "
         "started in"},
        {"mount h cds/../disc", "H", "folder /srv/bbs/disc",
         "H: names the relative folder \"cds/../disc\", taken as /srv/bbs/disc from the folder PELMO was started in"},
        {"mount c /srv/bbs -freesize 1024", "C", "folder /srv/bbs", ""},
        {"imgmount e /srv/cds/nightowl15.iso -t iso", "E", "image /srv/cds/nightowl15.iso", ""},
        {"IMGMOUNT E /srv/cds/a.cue /srv/cds/b.cue -T CDROM", "E", "image /srv/cds/a.cue", ""},
        {"imgmount -t iso -fs iso e \"/srv/cds/night owl.img\"", "E", "image /srv/cds/night owl.img", ""},
        {"imgmount e cds/disc.bin -t iso", "E", "image /srv/bbs/cds/disc.bin",
         "E: names the relative image \"cds/disc.bin\", taken as /srv/bbs/cds/disc.bin from the folder PELMO was "
         "started in"},
        {"imgmount c /srv/hdd.img -size 512,63,16,142", "C", "unmounted",
         "C: is a floppy or hard-disk image, which holds no CD"},
        {"imgmount a /srv/floppy.img -t floppy", "A", "unmounted",
         "A: is a floppy or hard-disk image, which holds no CD"},
        {"imgmount e /srv/raw.img -t iso -fs none", "E", "unmounted",
         "E: is an image without a file system (-fs none)"},
        {"mount a /srv/floppy -t floppy", "A", "unmounted", "A: is a floppy drive, which holds no CD"},
        {"mount d /srv/x -t overlay", "D", "unmounted", "D: is mounted as \"overlay\", which PELMO does not read"},
        {"mount -u e", "E", "unmounted", ""},
        {"mount e", "E", "unmounted", "E: names no folder"},
        {"imgmount e -t iso", "E", "unmounted", "E: names no image"},
        {"mount e /media/cdrom -t", "E", "unmounted", "an option lacks its value"},
        {"mount e \"/media/cd", "", "", "a quote is not closed"},
        {"mount ee /srv", "", "", "\"ee\" is no drive letter"},
        {"mount", "", "", ""},
        {"mount -cd", "", "", ""},
        {"rem mount c /srv/old", "", "", ""},
        {"echo mount c /srv/old", "", "", ""},
        {"c:", "", "", ""},
        {"cd \\tg", "", "", ""},
        {"mountain c /srv", "", "", ""},
        {"   ", "", "", ""},
        // A word within two letters of a known one is likely misspelt.
        {"mout c /srv/bbs", "", "", "the command \"mout\" is unknown to DOSBox; mount was likely meant"},
        {"imgmont e /srv/cd.iso -t iso", "", "",
         "the command \"imgmont\" is unknown to DOSBox; imgmount was likely meant"},
        {"mount e /media/cdrom -t cdrom -lable SHARE95", "E", "cdfolder /media/cdrom",
         "the option \"-lable\" is unknown to DOSBox; -label was likely meant"},
        {"imgmount e /srv/cd.iso -t isp", "E", "unmounted",
         "the type \"isp\" is unknown to DOSBox; iso was likely meant; E: is mounted as \"isp\", which PELMO does not "
         "read"},
        {"mount d /srv/x -t dri", "D", "unmounted",
         "the type \"dri\" is unknown to DOSBox; dir was likely meant; D: is mounted as \"dri\", which PELMO does not "
         "read"},
        // The words of DOSBox 0.74, DOSBox Staging and DOSBox-X draw no note.
        {"mount e /media/cdrom -t cdrom -ro -nocachedir", "E", "cdfolder /media/cdrom", ""},
        {"imgmount e /srv/cd.iso -t iso -ro", "E", "image /srv/cd.iso", ""},
        {"mount c /srv/bbs -pr", "C", "folder /srv/bbs", ""},
        {"mousectl -list", "", "", ""},
        {"imgmake c:\\hdd.img -t hd", "", "", ""},
        {"mixer master 50", "", "", ""},
        {"keyb gr", "", "", ""},
        {"mode con cols=80", "", "", ""},
        {"more readme.txt", "", "", ""},
        {"bbs", "", "", ""},
        // A label that cannot be handed to DOSBox or shown is not used.
        {"mount e /media/cdrom -t cdrom -label \"SHARE\t95\"", "E", "cdfolder /media/cdrom",
         "the -label of E: holds control characters and is not used"},
    };
    for (const LineCase& c : cases) {
        autoexec_line read = read_autoexec_line(c.line, base);
        std::string drive = read.drive < 0 ? "" : std::string(1, static_cast<char>('A' + read.drive));
        EXPECT_EQ(drive, c.drive) << c.line;
        if (!c.drive.empty())
            EXPECT_EQ(Shown(read.mount), c.mount) << c.line;
        else
            EXPECT_FALSE(read.mount) << c.line;
        EXPECT_EQ(read.note, c.note) << c.line;
    }
}

// A section name within two letters of a known one is noted; the sections
// of DOSBox 0.74, DOSBox Staging and DOSBox-X never are.
TEST(DosboxConfig, AMisspeltSectionIsNotedAndKnownOnesAreNot) {
    std::istringstream misspelt("[autoexce]\nmount e /srv/cd\n[cpu]\n[mixr]\n");
    dosbox_drives drives;
    read_dosbox_config(misspelt, "bbs.conf", base, drives);
    EXPECT_FALSE(drives.drives[4]);
    EXPECT_EQ(drives.notes,
              (std::vector<std::string>{
                  "bbs.conf line 1: the section \"[autoexce]\" is unknown to DOSBox; [autoexec] was likely meant",
                  "bbs.conf line 4: the section \"[mixr]\" is unknown to DOSBox; [mixer] was likely meant"}));
    std::string known;
    for (const char* name : {"sdl",
                             "dosbox",
                             "render",
                             "cpu",
                             "mixer",
                             "midi",
                             "sblaster",
                             "gus",
                             "speaker",
                             "joystick",
                             "serial",
                             "dos",
                             "ipx",
                             "autoexec",
                             "composite",
                             "voodoo",
                             "capture",
                             "mouse",
                             "fluidsynth",
                             "mt32",
                             "imfc",
                             "innovation",
                             "reelmagic",
                             "ethernet",
                             "log",
                             "video",
                             "vsync",
                             "pc98",
                             "dosv",
                             "keyboard",
                             "ttf",
                             "innova",
                             "mapper",
                             "parallel",
                             "printer",
                             "ne2000",
                             "ethernet, pcap",
                             "ethernet, slirp",
                             "ide, primary",
                             "ide, secondary",
                             "fdc, primary",
                             "4dos",
                             "config"})
        known += std::string("[") + name + "]\n";
    std::istringstream all(known);
    dosbox_drives none;
    read_dosbox_config(all, "all.conf", base, none);
    EXPECT_EQ(none.notes, std::vector<std::string>{});
}

// A note quotes no more than 80 characters of a line, however long it is.
TEST(DosboxConfig, ANoteQuotesAtMostEightyCharactersOfALine) {
    std::string huge(10'000'000, 'x');
    for (const std::string& line : {"mount " + huge + " /srv", "mount e " + huge, "mount e /srv -t " + huge}) {
        autoexec_line read = read_autoexec_line(line, base);
        EXPECT_FALSE(read.note.empty());
        EXPECT_LT(read.note.size(), 300u) << read.note.substr(0, 300);
    }
}

// Only the [autoexec] section counts, comments are passed over, a drive
// mounted again is the later mount, and each note names its file and line.
TEST(DosboxConfig, ReadsTheAutoexecSectionOfEachFileInTurn) {
    std::istringstream first("[sdl]\n"
                             "mount d /not/autoexec\n"
                             "[AUTOEXEC]\n"
                             "# mount f /commented/out\n"
                             "mount c /srv/bbs\r\n"
                             "mount e /old/cd -t cdrom\n"
                             "mount a /floppy -t floppy\n"
                             "[serial]\n"
                             "mount g /not/autoexec/either\n");
    std::istringstream second("[autoexec]\n"
                              "imgmount e /srv/cds/new.iso -t iso\n"
                              "mount h relative\n");
    dosbox_drives drives;
    read_dosbox_config(first, "bbs.conf", base, drives);
    read_dosbox_config(second, "local.conf", base, drives);
    std::vector<std::string> shown;
    for (int drive = 0; drive < 26; ++drive) {
        if (drives.drives[drive])
            shown.push_back(std::string(1, static_cast<char>('A' + drive)) + " " + Shown(drives.drives[drive]) + " (" +
                            drives.drives[drive]->source + ")");
        if (!drives.unusable[drive].empty())
            shown.push_back(std::string(1, static_cast<char>('A' + drive)) + " unusable: " + drives.unusable[drive]);
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{
                  "A unusable: A: is a floppy drive, which holds no CD", "C folder /srv/bbs (bbs.conf line 5)",
                  "E image /srv/cds/new.iso (local.conf line 2)", "H folder /srv/bbs/relative (local.conf line 3)"}));
    EXPECT_EQ(drives.notes,
              (std::vector<std::string>{"bbs.conf line 7: A: is a floppy drive, which holds no CD",
                                        "local.conf line 3: H: names the relative folder \"relative\", taken as "
                                        "/srv/bbs/relative from the folder PELMO was started in"}));
}

// The drive map from PELMO_DOSBOX_CONF: its drives, PELMO_DRIVE_x over
// them, a label from -label, and the lines that cannot be used as drives
// that are listed but unavailable, each with a note for the log.
class DosboxDrives : public ::testing::Test {
protected:
    // A PELMO_DRIVE_x variable wins over the configuration, so one left in the environment would
    // change the results; all 26 are removed first.
    void SetUp() override {
        for (char letter = 'A'; letter <= 'Z'; ++letter) unsetenv((std::string("PELMO_DRIVE_") + letter).c_str());
        scratch.write("bbs/TG/CONFIG.TG", "x");
        scratch.write("cd/FILES.BBS", "A.ZIP  a\r\n");
        scratch.write("other/FILES.BBS", "B.ZIP  b\r\n");
        // Begins with the signature of a ZIP archive, so the note on this image can say what the
        // file looks like.
        scratch.write("notacd.iso", "PK\x03\x04 a zip, not a CD");
    }
    // The variables go first and dos_reset comes last, so that the drives of this test are not
    // carried into the next one.
    void TearDown() override {
        unsetenv("PELMO_DOSBOX_CONF");
        unsetenv("PELMO_DRIVE_F");
        dos_reset();
    }
    void Configure(const std::string& autoexec) {
        std::string conf = (scratch.path() / "dosbox.conf").string();
        std::ofstream(conf) << "[autoexec]\n" << autoexec;
        setenv("PELMO_DOSBOX_CONF", ("/no/such.conf:" + conf).c_str(), 1);
        dos_reset();
    }
    // Host path of something in the scratch folder, in the form written to the configuration.
    // Where a resolved path is expected, the tests pass it through fs::canonical, as the scratch
    // folder may be reached through a symbolic link.
    std::string At(const std::string& relative) const { return (scratch.path() / relative).string(); }

    ScratchDir scratch;
};

TEST_F(DosboxDrives, TakesTheDrivesOfTheConfiguration) {
    Configure("mount c \"" + At("bbs") + "\"\n" + "mount e \"" + At("cd") + "\" -t cdrom -label share95\n" +
              "mount f \"" + At("cd") + "\"\n" + "mount g \"" + At("gone") + "\"\n" + "imgmount h \"" +
              At("notacd.iso") + "\" -t iso\n" + "mount i /floppy -t floppy\n");
    setenv("PELMO_DRIVE_F", At("other").c_str(), 1);
    dos_reset();

    EXPECT_TRUE(dos_file_readable("C:\\TG\\CONFIG.TG"));
    EXPECT_TRUE(dos_file_readable("E:\\FILES.BBS"));
    EXPECT_EQ(dos_volume_label(4), "SHARE95");
    EXPECT_EQ(drive_root(5), fs::canonical(At("other")).string());  // the variable wins
    EXPECT_EQ(dos_volume_label(5), "");

    int16_t table[26][2];
    drivelist(table);
    std::string listed, unavailable;
    for (int drive = 0; drive < 26; ++drive) {
        if (table[drive][0] == -1) listed += static_cast<char>('A' + drive);
        if (DriveUnavailable(drive)) unavailable += static_cast<char>('A' + drive);
    }
    EXPECT_EQ(listed, "CEFGHI");
    EXPECT_EQ(unavailable, "GHI");
    std::string conf = At("dosbox.conf");
    EXPECT_EQ(drive_map_notes(),
              (std::vector<std::string>{
                  "the DOSBox configuration /no/such.conf cannot be read: No such file or directory",
                  conf + " line 7: I: is a floppy drive, which holds no CD",
                  "Drive G: (" + conf + " line 5) cannot be used: " + At("gone") + " does not exist",
                  "Drive H: (" + conf + " line 6) cannot be used: " + fs::canonical(At("notacd.iso")).string() +
                      ": not a CD image (no ISO 9660 image, raw CD dump, cue sheet, CloneCD or Nero image): it looks "
                      "like a ZIP archive",
              }));
    EXPECT_EQ(dos_drive_error(6), "G: cannot be used: " + At("gone") + " does not exist");

    // The mounts DOSBox is given: what can be used, as resolved.
    std::vector<std::string> mounts;
    for (const drive_mount& mount : drive_mounts())
        mounts.push_back(std::string(1, static_cast<char>('A' + mount.drive)) + " " + mount.hostpath + " " +
                         std::to_string(static_cast<int>(mount.kind)) + " " + mount.label);
    EXPECT_EQ(mounts, (std::vector<std::string>{"C " + fs::canonical(At("bbs")).string() + " 0 ",
                                                "E " + fs::canonical(At("cd")).string() + " 1 SHARE95",
                                                "F " + fs::canonical(At("other")).string() + " 0 "}));
}

// The notes reach the log as "* " lines and, in batch use, its echo; they
// are no errors.
// Telegard runs in the BBS's DOSBox: a drive PELMO_DRIVE_x gives that this
// DOSBox does not mount is one Telegard cannot reach.
TEST_F(DosboxDrives, ADriveTheBbsDosboxDoesNotMountIsNoted) {
    Configure("mount c \"" + At("bbs") + "\"\nmount f \"" + At("cd") + "\"\n");
    setenv("PELMO_DRIVE_E", At("other").c_str(), 1);
    setenv("PELMO_DRIVE_F", At("other").c_str(), 1);
    dos_reset();
    std::vector<std::string> notes = drive_map_notes();
    unsetenv("PELMO_DRIVE_E");
    EXPECT_EQ(std::count(notes.begin(), notes.end(),
                         "Drive E: (PELMO_DRIVE_E) is not mounted by the BBS's DOSBox configuration: Telegard will not "
                         "reach it"),
              1);
    for (const std::string& note : notes) EXPECT_EQ(note.find("Drive F: (PELMO_DRIVE_F)"), std::string::npos) << note;
}

TEST_F(DosboxDrives, SetUpNotesGoToTheLogAsNotes) {
    Configure("mount g \"" + At("gone") + "\"\n");
    static std::vector<std::string> echoed;
    echoed.clear();
    Logfile log;
    log.loggeneral = -1;
    log.echo = [](const std::string& line) { echoed.push_back(line); };
    LogDriveSetup(log);
    EXPECT_EQ(echoed,
              (std::vector<std::string>{
                  "* the DOSBox configuration /no/such.conf cannot be read: No such file or directory",
                  "* Drive G: (" + At("dosbox.conf") + " line 2) cannot be used: " + At("gone") + " does not exist"}));
    EXPECT_EQ(log.errors, 0);
}

}  // namespace
