// The emulator's naming chosen once: PELMO_DOS_EMULATOR, else the sections
// of the DOSBox configuration, else DOSBox; said in a "* " line.
#include "platform/dos/dosemulator.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dosfs.h"
#include "platform/dos/drivemap.h"
#include "support/scratch.h"

namespace {

// Both tests change process-wide environment variables, so the fixture clears them afterwards,
// even when an assertion ends a test early.
class EmulatorChoice : public ::testing::Test {
protected:
    void TearDown() override {
        unsetenv("PELMO_DOS_EMULATOR");
        unsetenv("PELMO_DOSBOX_CONF");
        // This comes after the variables are gone, so that no drive state set up under one test's
        // emulator is carried into the next.
        dos_reset();
    }
    // Sets or clears both variables on every call, so nothing is left over from the row before. A
    // null setting and an empty conf each mean that the variable is absent, not that it is empty.
    void Configure(const char* setting, const std::string& conf) {
        if (setting != nullptr)
            setenv("PELMO_DOS_EMULATOR", setting, 1);
        else
            unsetenv("PELMO_DOS_EMULATOR");
        if (conf.empty()) {
            unsetenv("PELMO_DOSBOX_CONF");
            return;
        }
        std::string file = (scratch.path() / "dosbox.conf").string();
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before anything reads it.
        std::ofstream(file) << conf;
        setenv("PELMO_DOSBOX_CONF", file.c_str(), 1);
    }
    std::string ConfPath() const { return (scratch.path() / "dosbox.conf").string(); }

    ScratchDir scratch;
};

TEST_F(EmulatorChoice, TheSettingThenTheConfigurationThenDosbox) {
    struct row {
        const char* setting;
        std::string conf;
        dos_naming rule;
        std::string note;  // after the path of the configuration, where it names one
    };
    // Closes the notes where no valid setting decided; a valid PELMO_DOS_EMULATOR gets a note
    // without this hint.
    const std::string override = " (set PELMO_DOS_EMULATOR=dosbox or dosbox-x to choose)";
    const std::vector<row> rows = {
        {nullptr, "", dos_naming::dosbox, ""},
        {nullptr, "[sdl]\n[autoexec]\nmount e /cd\n", dos_naming::dosbox, ""},
        {nullptr, "[sdl]\n[pc98]\npc-98 BIOS copyright string=false\n", dos_naming::dosbox_x,
         "DOS names follow DOSBox-X: @ has the section [pc98], which only DOSBox-X writes" + override},
        {nullptr, "  [IDE, Primary]  \nenable=true\n", dos_naming::dosbox_x,
         "DOS names follow DOSBox-X: @ has the section [ide, primary], which only DOSBox-X writes" + override},
        {nullptr, "[ttf]\n", dos_naming::dosbox_x,
         "DOS names follow DOSBox-X: @ has the section [ttf], which only DOSBox-X writes" + override},
        {"dosbox", "[dosv]\n", dos_naming::dosbox, "DOS names follow DOSBox: PELMO_DOS_EMULATOR=dosbox"},
        {"dosbox-x", "", dos_naming::dosbox_x, "DOS names follow DOSBox-X: PELMO_DOS_EMULATOR=dosbox-x"},
        {"staging", "", dos_naming::dosbox,
         "DOS names follow DOSBox: PELMO_DOS_EMULATOR=staging is neither dosbox nor dosbox-x, so it is not used; "
         "the default" +
             override},
        {"DOSBox-X", "[dosv]\n", dos_naming::dosbox_x,
         "DOS names follow DOSBox-X: PELMO_DOS_EMULATOR=DOSBox-X is neither dosbox nor dosbox-x, so it is not "
         "used; @ has the section [dosv], which only DOSBox-X writes" +
             override},
    };
    for (const row& r : rows) {
        Configure(r.setting, r.conf);
        emulator_choice choice = choose_dos_emulator();
        std::string note = r.note;
        // The scratch path is known only at run time, so the table holds @ in its place. A row has
        // at most one, and a note without it is compared as it stands.
        if (std::size_t at = note.find('@'); at != std::string::npos) note.replace(at, 1, ConfPath());
        EXPECT_EQ(choice.rule, r.rule) << r.conf;
        EXPECT_EQ(choice.note, note) << r.conf;
    }
}

// The drives are set up under the rule, and its line opens their notes.
TEST_F(EmulatorChoice, TheDriveMapFollowsItAndSaysSo) {
    Configure(nullptr, "[dosv]\n[autoexec]\n");
    // The drives must be set up again after the configuration changes, or the notes could still
    // tell of the earlier rule.
    dos_reset();
    std::vector<std::string> notes = drive_map_notes();
    ASSERT_FALSE(notes.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check.
    EXPECT_EQ(notes.front().rfind("DOS names follow DOSBox-X: ", 0), 0u) << notes.front();
    EXPECT_EQ(dos_naming_rule(), dos_naming::dosbox_x);
    Configure(nullptr, "");
    dos_reset();
    // The plain default carries no note, so the line is absent here rather than naming DOSBox.
    EXPECT_TRUE(drive_map_notes().empty());
    EXPECT_EQ(dos_naming_rule(), dos_naming::dosbox);
}

}  // namespace
