// Text of Telegard's files (code page 437) as plain output lines.
#include "platform/terminal/console.h"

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

// The character set is asked once and kept, yet a process that changes
// its locale variables between two lines gets each line in the set of its
// moment; plain ASCII comes through whole in every set.
TEST(ConsoleText, EachLineInTheSetTheVariablesNameWhenItIsWritten) {
    SwitchRun run = RunDetached([](std::FILE* out, std::FILE*) {
        for (const char* locale : {"C.UTF-8", "C", "C.UTF-8"}) {
            setenv("LC_ALL", locale, 1);
            std::fputs((console_text("Caf\x82 ~ A-Z 0-9 {}") + "\n").c_str(), out);
        }
        unsetenv("LC_ALL");
        setenv("LC_CTYPE", "C.UTF-8", 1);
        std::fputs((console_text("\x82") + "\n").c_str(), out);
        return 0;
    });
    EXPECT_EQ(run.out, "Caf\u00E9 ~ A-Z 0-9 {}\nCaf? ~ A-Z 0-9 {}\nCaf\u00E9 ~ A-Z 0-9 {}\n\u00E9\n");
}

}  // namespace
