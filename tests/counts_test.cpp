/*
 * Table-driven checks of number texts: Grouped alone, then Counted, whose 4,862 case shows that it
 * groups digits as well as choosing the noun.
 */
#include "core/counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(Grouped, PutsACommaBeforeEachGroupOfThreeDigits) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The smallest int64_t has no positive counterpart, so a Grouped that simply negated its
    // argument would overflow on the last case.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {4862, "4,862"},
        {42192, "42,192"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-1234, "-1,234"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(Grouped(c.value), c.text) << c.value;
}

TEST(Counted, NamesOneInTheSingularAndAnyOtherCountInThePlural) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // Only 1 takes the singular; -1 takes the plural, so the choice must not rest on the absolute
    // value.
    const Case cases[] = {
        {0, "0 bytes"}, {1, "1 byte"}, {2, "2 bytes"}, {-1, "-1 bytes"}, {4862, "4,862 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(Counted(c.value, "byte", "bytes"), c.text) << c.value;
}

}  // namespace
