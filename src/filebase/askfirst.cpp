/*
 * Turns /Y or the answer given at the terminal into -1 or an exit status.
 */
#include "filebase/askfirst.h"

#include "core/exitstatus.h"
#include "platform/terminal/ttyprompt.h"

int AskFirst(bool yes, const std::string& question, const char* declined, const char* noterminal, std::FILE* out,
             std::FILE* err) {
    if (yes) return -1;
    // What the caller listed on out must be visible before the question about it appears.
    std::fflush(out);
    switch (tty_ask(question)) {
    case tty_answer::yes:
        return -1;
    case tty_answer::no:
        std::fputs(declined, out);
        return exitdone;
    case tty_answer::noterminal:
        break;
    }
    std::fputs(noterminal, err);
    return exitnoterminal;
}
