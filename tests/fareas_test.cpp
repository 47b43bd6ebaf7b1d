// The file base as the file-base switches read it: fields, names, records.
#include "filebase/fareas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/pasfunc.h"
#include "support/scratch.h"

namespace {

// Checks how the file base's stored form is taken apart and put back: base names are judged plain
// or not, stored file names lose their padding, and FAREAS.DAT is split into fixed-size records
// and a tail, then joined again.
TEST(Fareas, PlainDosBaseNames) {
    struct namecase {
        const char* name;
        bool plain;
    };
    // Eight characters pass and nine fail, in either case of letters. Dots, separators, colons,
    // spaces and wildcards are refused.
    const namecase cases[] = {
        {"GAMES", true},      {"A", true},    {"games", true},  {"ABCDEFGH", true}, {"A_B-C~1", true}, {"", false},
        {"ABCDEFGHI", false}, {"..", false},  {"..\\X", false}, {"A\\B", false},    {"A/B", false},    {"C:X", false},
        {"A.B", false},       {"A B", false}, {"A*", false},    {"A?", false},
    };
    for (const namecase& test : cases) EXPECT_EQ(PlainDosBaseName(test.name), test.plain) << test.name;
}

TEST(Fareas, RecordFileNameDropsTheFillingSpaces) {
    fbrec record{};
    // Padding can stand before the dot or at the end: "FOO     .ZIP" loses five spaces, "README
    // " six.
    for (auto [stored, name] : {std::pair{"FOO     .ZIP", "FOO.ZIP"}, std::pair{"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
                                std::pair{"README      ", "README"}}) {
        cstringtop(record.fbname, stored);
        EXPECT_EQ(RecordFileName(record), name);
    }
}

// Whole records in order, and the bytes of a cut-off one apart; written
// back, the same bytes.
TEST(Fareas, ReadsWholeRecordsAndKeepsATornTail) {
    ScratchDir scratch;
    FareasImage image;
    // A missing file counts as a successful read, so only `present` tells it from an empty one.
    EXPECT_TRUE(ReadFareas("FAREAS.DAT", image));
    EXPECT_FALSE(image.present);
    EXPECT_TRUE(image.areas.empty());

    std::string bytes;
    // Each record is one repeated letter, length bytes included, so the round trip must carry raw
    // bytes without checking fields.
    for (char fill : {'a', 'b'}) bytes += std::string(sizeof(farearec), fill);
    bytes += "cut";
    scratch.write("FAREAS.DAT", bytes);
    ASSERT_TRUE(ReadFareas("FAREAS.DAT", image));
    EXPECT_TRUE(image.present);
    ASSERT_EQ(image.areas.size(), 2u);
    EXPECT_EQ(image.areas[1].name[0], 'b');
    EXPECT_EQ(image.tail, "cut");
    EXPECT_EQ(FareasBytes(image.areas, image.tail), bytes);
    EXPECT_EQ(FareasBytes({image.areas[1]}, ""), std::string(sizeof(farearec), 'b'));
}

}  // namespace
