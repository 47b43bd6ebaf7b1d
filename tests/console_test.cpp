// Text of Telegard's files (code page 437) as plain output lines.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <utility>

#include "support/twocds.h"

namespace {

// Each case in a process of its own, with its own locale: nothing from a
// damaged or hostile record (an escape sequence, a NUL) reaches the user's
// terminal as itself.
TEST(ConsoleText, LettersInTheLocalesSetAndControlCodesAsSpaces) {
    const std::string text = std::string("Caf\x82 \x1B[2J|09") + '\0';
    for (auto [locale, shown] : {std::pair{"C.UTF-8", "Caf\u00E9  [2J|09 "}, std::pair{"C", "Caf?  [2J|09 "}}) {
        SwitchRun run = RunDetached([&](std::FILE* out, std::FILE*) {
            setenv("LC_ALL", locale, 1);
            std::fputs(console_text(text).c_str(), out);
            return 0;
        });
        EXPECT_EQ(run.out, shown) << locale;
    }
}

}  // namespace
