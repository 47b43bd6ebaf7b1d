#include "platform/terminal/terminalexit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/twocds.h"
#include "ui/display.h"

namespace {

// A screen with one line on it, in a child whose standard output and error
// are the run's: the screen given back, then the words, then the status.
TEST(TerminalExit, GivesTheScreenBackThenWritesItsWordsAndEnds) {
    enum class To { nowhere, output, error };
    struct Case {
        To to;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {To::nowhere, 0, "ON SCREEN\n", ""},
        {To::output, 1, "ON SCREEN\n\nFile Not Found: C:\\CONFIG.TG\n", ""},
        {To::error, 3, "ON SCREEN\n", "pelmo: could not save PELMO.CFG\n"},
    };
    for (const Case& c : cases) {
        SwitchRun run = RunDetached([&](std::FILE* out, std::FILE* err) -> int {
            dup2(fileno(out), STDOUT_FILENO);
            dup2(fileno(err), STDERR_FILENO);
            Screen = ScreenInit();
            textcell* cursor = SetCursor(0, 0, Screen);
            sputstr(cursor, "ON SCREEN", 7);
            t_gotoxy(0, 1);
            if (c.to == To::nowhere) terminal_exit(c.status);
            if (c.to == To::output) terminal_exit(c.status, "\nFile Not Found: C:\\CONFIG.TG\n", stdout);
            terminal_exit(c.status, "pelmo: could not save PELMO.CFG\n");
        });
        EXPECT_EQ(run.status, c.status) << c.out;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
