// An FA location or download path that leads off the drives: /R, /V and /L
// never open, count or delete a file there, whatever the record says.
#include "filebase/areaplace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/pasfunc.h"
#include "filebase/arealist.h"
#include "filebase/remove.h"
#include "filebase/verify.h"
#include "support/twocds.h"

namespace fs = std::filesystem;

namespace {

// The areas TwoCdBbs starts with. The one AddArea appends is therefore area 6, the number the
// expected messages name.
constexpr std::size_t fixtureareas = 5;

// The record's memory image is what FAREAS.DAT holds, so these bytes can be appended to the file
// as they are.
std::string AsBytes(const farearec& area) { return std::string(reinterpret_cast<const char*>(&area), sizeof area); }

// The pointers lead into this function's own copy of the strings, which lives until the run is
// over. Element 0 is the first real argument, not a program name.
SwitchRun Remove(std::vector<std::string> arguments) {
    return RunDetached([&](std::FILE* out, std::FILE* err) {
        std::vector<char*> vector;
        for (std::string& argument : arguments) vector.push_back(argument.data());
        return RemoveAreas(static_cast<int>(vector.size()), vector.data(), out, err);
    });
}

// The victim's files: a .FA and .FAD where a record's path might lead.
const char* const victimfiles[] = {"VICTIM/A00001.FA", "VICTIM/A00001.FAD"};

struct placecase {
    const char* what;
    std::string falocation;  // "@" stands for the scratch folder's host path
    // Quotes the location as the record has it, so an "@" in one has to be replaced in the other
    // too.
    std::string fault;       // what the switches say of it
};

// The first four share one message: a colon without a backslash after it, as in C:VICTIM\, counts
// as no drive letter. The last is well formed and fails only because Q: is not mapped.
const placecase placecases[] = {
    {"no drive letter", "VICTIM\\", "its FA location VICTIM\\ is not a DOS path with a drive letter"},
    {"climbing from the current folder", "bbs\\..\\VICTIM\\",
     "its FA location bbs\\..\\VICTIM\\ is not a DOS path with a drive letter"},
    {"a host path", "@/VICTIM/", "its FA location @/VICTIM/ is not a DOS path with a drive letter"},
    {"a drive-relative path", "C:VICTIM\\", "its FA location C:VICTIM\\ is not a DOS path with a drive letter"},
    {"a drive that is not mapped", "Q:\\VICTIM\\", "its FA location Q:\\VICTIM\\ lies on Q:, which is no drive"},
};

class AreaPlace : public ::testing::TestWithParam<placecase> {
protected:
    void SetUp() override {
        const placecase& test = GetParam();
        std::string root = bbs.host("");
        // The "@" is followed by a slash of its own, so the root must not end in one.
        if (!root.empty() && root.back() == '/') root.pop_back();
        location = test.falocation;
        fault = test.fault;
        for (std::string* text : {&location, &fault})
            if (std::size_t at = text->find('@'); at != std::string::npos) text->replace(at, 1, root);
        for (const char* file : victimfiles) bbs.write(file, "the victim's own bytes");
        // Kept as the expected content of FAREAS.DAT. AddArea appends to it as well, so afterwards
        // it still equals the file.
        old = bbs.fareas();
    }
    // The fixture's areas and one more, made as `flags` says, whose FA
    // location is the case's.
    void AddArea(unsigned char flags) {
        farearec area = MakeArea("Hostile", "A00001", "H:\\HOSTILE\\", "HOSTILECD", flags);
        // Replaces the FA location that MakeArea set, so this has to come after it.
        cstringtop(area.falocation, location.c_str());
        old += AsBytes(area);
        bbs.write("bbs/DATA/FAREAS.DAT", old);
    }
    void ExpectVictimUntouched() {
        for (const char* file : victimfiles) EXPECT_EQ(bbs.read(file), "the victim's own bytes") << file;
    }

    TwoCdBbs bbs;
    std::string location, fault, old;
};

TEST_P(AreaPlace, RemoveTakesTheRecordAndKeepsTheFilesWithStatus5) {
    AddArea(0x08);
    SwitchRun run = Remove({"HOSTILECD", "/Y"});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("Files Of Area 6 Kept: " + fault), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Deleted"), std::string::npos) << run.out;
    // Cutting off the sixth record gives the file as it was before AddArea: the hostile record is
    // gone and the other five are unchanged to the byte.
    EXPECT_TRUE(bbs.fareas() == old.substr(0, fixtureareas * sizeof(farearec)));
    ExpectVictimUntouched();
    for (const char* base : {"GAMES", "UTILS", "OWN", "DOCS", "PICS"})
        EXPECT_TRUE(fs::exists(bbs.host(std::string("bbs/FA/") + base + ".FA"))) << base;
}

TEST_P(AreaPlace, VerifyNamesItAnErrorInPelmosAreaAWarningInTheSysops) {
    // With 0x08 the area counts as made by PELMO, with 0 as the sysop's own.
    for (int flags : {0x08, 0x00}) {
        SCOPED_TRACE(flags);
        // The first round left its sixth record in the file and in old. Without this reset the
        // second round would add area 7, and the message for area 6 would be that of the first
        // round's record.
        bbs.write("bbs/DATA/FAREAS.DAT", old.substr(0, fixtureareas * sizeof(farearec)));
        old = bbs.fareas();
        AddArea(static_cast<unsigned char>(flags));
        SwitchRun run = RunDetached(VerifyAreas);
        std::string kind = flags != 0 ? "error" : "warning";
        EXPECT_NE(run.out.find("area 6 A00001: " + kind + ": " + fault + "; its files are not looked at\n"),
                  std::string::npos)
            << run.out;
        // An error gives status 7; a warning alone leaves it 0.
        EXPECT_EQ(run.status, flags != 0 ? 7 : 0);
        EXPECT_TRUE(bbs.fareas() == old);
        ExpectVictimUntouched();
    }
}

TEST_P(AreaPlace, ListShowsItsFilesUnread) {
    AddArea(0x08);
    SwitchRun run = RunDetached(ListAreas);
    EXPECT_EQ(run.status, 0);
    // "unread" stands where the file count would be. It differs from the "-" of a missing .FA,
    // since here nobody looked whether the file exists.
    EXPECT_NE(run.out.find("HOSTILECD    unread  PELMO    Hostile\n"), std::string::npos) << run.out;
    EXPECT_TRUE(bbs.fareas() == old);
    ExpectVictimUntouched();
}

// Runs each of the three tests above once for each of the five places, with a fresh fixture each
// time.
INSTANTIATE_TEST_SUITE_P(Security, AreaPlace, ::testing::ValuesIn(placecases));

// An empty FA location is the current folder, as Telegard takes it; a
// download path without a drive cannot be a CD folder.
TEST(AreaPlaceRules, EmptyIsTheCurrentFolderAndDownloadPathsNeedADrive) {
    TwoCdBbs bbs;
    farearec area = MakeArea("Here", "HERE", "", "", 0x08);
    cstringtop(area.falocation, "");
    // Both paths are empty here, and neither is a fault.
    EXPECT_EQ(FaLocationFault(area), "");
    EXPECT_EQ(DownloadPathFault(area), "");
    cstringtop(area.dlpath, "/srv/x/");
    EXPECT_EQ(DownloadPathFault(area), "its download path /srv/x/ is not a DOS path with a drive letter");
    cstringtop(area.dlpath, "Z:\\GAMES\\");
    EXPECT_EQ(DownloadPathFault(area), "");
    // A drive letter in lower case is as good as one in upper case.
    cstringtop(area.falocation, "c:\\fa\\");
    EXPECT_EQ(FaLocationFault(area), "");
}

}  // namespace
