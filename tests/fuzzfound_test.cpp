// Inputs that broke a reader of outside input once (found by the fuzz
// targets in fuzz/ or by the fault tests), kept so that they stay fixed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "import/miscfunc.h"
#include "platform/dosfs.h"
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

}  // namespace
