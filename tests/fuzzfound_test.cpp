// Inputs that broke a reader of outside input once (found by the fuzz
// targets in fuzz/ or by the fault tests), kept so that they stay fixed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"
#include "support/scratch.h"

namespace {

// A NUL byte early in a long line hid the line's length from the growth
// test, and the rest of the line was stored past the end of the block.
TEST(FuzzFound, DyngetlineKeepsALongLineWithANulByteInItsBlock) {
    ScratchDir scratch;
    std::string line = std::string("A\0", 2) + std::string(500, 'x');
    scratch.write("list.txt", line + "\nNEXT\n");
    DosTextInput in("list.txt");
    char* buffer = nullptr;
    dyngetline(in, &buffer);
    ASSERT_GE(dyn_sizeof(&buffer), line.size() + 1);
    EXPECT_EQ(std::memcmp(buffer, line.data(), line.size()), 0);
    dyngetline(in, &buffer);
    EXPECT_STREQ(buffer, "NEXT");
    delete[] buffer;
}

// A path with no extension (or no name) left an empty part whose data was
// a null pointer, and it was handed to memcpy.
TEST(FuzzFound, FnsplitOfPathsWithEmptyParts) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"E:\\AREA\\", "\\AREA\\", "", ""},
        {"E:\\AREA\\README", "\\AREA\\", "README", ""},
        {"", "", "", ""},
        {".ZIP", "", "", ".ZIP"},
    };
    for (const Case& c : cases) {
        char drive[3], dir[66], name[9], ext[5];
        dos_fnsplit(c.path, drive, dir, name, ext);
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
}

}  // namespace
