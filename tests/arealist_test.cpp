// pelmo /L: the areas of FAREAS.DAT as aligned plain lines.
#include "filebase/arealist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/pasfunc.h"
#include "support/twocds.h"

namespace {

SwitchRun List() { return RunDetached(ListAreas); }

TEST(AreaList, ListsEveryAreaOfTwoCdsAndTheSysopsOwn) {
    TwoCdBbs bbs;
    std::string before = bbs.fareas();
    SwitchRun run = List();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Area  Base name  Download path  CD label     Files  Made by  Description\n"
              "   1  GAMES      E:\\GAMES\\      SHAREWARE95      2  PELMO    Games for DOS\n"
              "   2  UTILS      E:\\UTILS\\      SHAREWARE95      1  PELMO    Utilities\n"
              "   3  OWN        F:\\OWN\\                         0  sysop    The sysop's own files\n"
              "   4  DOCS       F:\\DOCS\\                        3  PELMO    Documents\n"
              "   5  PICS       F:\\PICS\\                        1  PELMO    Pictures\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(bbs.fareas(), before);
}

// Columns widen to the longest value and nothing is cut; a value beyond
// its field's capacity is shown only up to the capacity; a missing .FA
// shows as "-".
TEST(AreaList, ColumnsWidenToTheLongestValue) {
    TwoCdBbs bbs;
    farearec wide = MakeArea(std::string(40, 'D'), "LONGBASE", "F:\\" + std::string(36, 'P') + "\\", "LABEL", 0x08);
    wide.cdlabel[0] = 200;  // damaged: more than its 11 characters
    bbs.write("bbs/DATA/FAREAS.DAT", std::string(reinterpret_cast<const char*>(&wide), sizeof wide));
    SwitchRun run = List();
    EXPECT_EQ(run.status, 0);
    std::string path = "F:\\" + std::string(36, 'P') + "\\";
    // The field's 11 characters: the label and the zeros after it, shown as blanks.
    std::string label = "LABEL" + std::string(6, ' ');
    EXPECT_EQ(run.out, "Area  Base name  Download path" + std::string(path.size() - 13, ' ') +
                           "  CD label     Files  Made by  Description\n"
                           "   1  LONGBASE   " +
                           path + "  " + label + "      -  PELMO    " + std::string(40, 'D') + "\n");
}

TEST(AreaList, MissingFareasIsAnEmptyListWithANote) {
    TwoCdBbs bbs;
    std::filesystem::remove(bbs.host("bbs/DATA/FAREAS.DAT"));
    SwitchRun run = List();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Area  Base name  Download path  CD label  Files  Made by  Description\n");
    EXPECT_NE(run.err.find("FAREAS.DAT does not exist"), std::string::npos) << run.err;
}

TEST(AreaList, WithoutPelmoCfgStatus4AndNothingListed) {
    TwoCdBbs bbs;
    std::filesystem::remove(bbs.host("PELMO.CFG"));
    SwitchRun run = List();
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("PELMO.CFG"), std::string::npos);
}

}  // namespace
