/*
 * Checks the two name lookups for CD format codes against one table of expected texts, covering
 * six named formats and three codes outside them.
 */
#include "core/cdformats.h"

#include <gtest/gtest.h>

namespace {

TEST(CdFormats, EachCodeHasItsLongAndShortName) {
    struct Case {
        // A plain int, so that rows can also hold values such as -1 and 32767.
        int code;
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {commaarealist, "Directory Name, Area Description", "area list, comma"},
        {spacearealist, "Directory Name <spaces> Area Description", "area list, spaces"},
        {nightowllayout, "Night Owl CD Format", "Night Owl layout"},
        {dirnamelists, "DIRNAME.TXT / DIRPATH.TXT", "DIRNAME.TXT / DIRPATH.TXT"},
        {descriptionsearch, "Recursive Description Search", "recursive search"},
        {archivesearch, "Archive Description Search", "archive search"},
        // Codes that name no format, as a damaged CDDEFS.CFG may hold them.
        {-1, "", "unknown format"},
        {cdformatcount, "", "unknown format"},
        {32767, "", "unknown format"},
    };
    for (const Case& c : cases) {
        // Compares the characters, not the pointers; a null result would fail even where the table
        // has "", so an unknown code must still give a real, empty string.
        EXPECT_STREQ(cdformatname(c.code), c.name) << c.code;
        EXPECT_STREQ(cdformatkind(c.code), c.kind) << c.code;
    }
}

}  // namespace
