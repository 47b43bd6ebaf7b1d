/*
 * Asks a question by running a two-item menu in a window laid over the screen. The covered area is
 * saved before the frame is drawn and restored once menusys returns, whichever key ended it.
 */
#include "ui/question.h"

#include <cstdio>
#include <cstring>

#include "ui/border.h"
#include "ui/clrstat.h"
#include "ui/colours.h"
#include "ui/display.h"
#include "ui/menusys.h"
#include "ui/prtclrst.h"

namespace {

constexpr int16_t top = 9;
constexpr int16_t height = 5;  // the question, a blank row, the answers

menustruct Answer(const char* label, int16_t x) {
    // Zeroed, so help is an empty string and the status line stays blank under either answer.
    menustruct item{};
    std::snprintf(item.label, sizeof item.label, "%s", label);
    item.x = x;
    item.y = top + 3;
    return item;
}

}  // namespace

bool AskYesNo(const char* question, bool yesfirst) {
    auto length = static_cast<int16_t>(std::strlen(question));
    auto width = static_cast<int16_t>(length + 4);
    auto left = static_cast<int16_t>((80 - width) / 2);
    // The window, its shadow one column and one row past it.
    SavedArea saved(left, top, static_cast<int16_t>(width + 2), static_cast<int16_t>(height + 2));
    border(left, top, width, height, "", -1, lightcyan, black, yellow, blue);
    prtclrstr(question, static_cast<int16_t>(left + 2), top + 1, 0, lightgrey, black);
    auto middle = static_cast<int16_t>(left + width / 2);
    menustruct answers[] = {Answer("Yes", static_cast<int16_t>(middle - 6)),
                            Answer("No", static_cast<int16_t>(middle + 3))};
    int16_t chosen = menusys(answers, 2, yesfirst ? 0 : 1, lightgrey, black, blue, lightgrey);
    // Row 24 lies outside the saved area, so its former text does not come back.
    clrstatusline(lightgrey, black);
    saved.restore();
    // No is 1 and Esc is -1, so both give false.
    return chosen == 0;
}
