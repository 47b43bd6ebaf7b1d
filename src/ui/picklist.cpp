/*
 * Lets the user pick one entry from a framed window. picklist sizes the window, saves what it will
 * cover, draws the frame once and redraws the visible entries after each move. current is the
 * highlighted entry, and first to last is the visible stretch, which slides by one when current
 * steps out of it. Both ways out of the key loop restore the saved area.
 */
#include "ui/picklist.h"

#include <algorithm>
#include <cstring>

#include "platform/terminal/keyboard.h"
#include "ui/border.h"
#include "ui/display.h"
#include "ui/tslice.h"

namespace {

// At most this many entries are shown at once; longer lists scroll.
constexpr int16_t shownentries = 19;

// A title longer than every entry gets three extra cells: 10 letters over entries of at most 4
// give 13. Otherwise the longest entry decides.
int16_t TextWidth(const char* title, const listentry* entries, int64_t count) {
    size_t longest = LongestEntry(entries, count);
    size_t titlelength = std::strlen(title);
    return static_cast<int16_t>(titlelength > longest ? titlelength + 3 : longest);
}

}  // namespace

int64_t picklist(int16_t x, const char* title, listentry* entries, int64_t count, int16_t fgcolor, int16_t bgcolor,
                 int16_t titlefgcolor, int16_t titlebgcolor, int16_t hifgcolor, int16_t hibgcolor, int16_t framefgcolor,
                 int16_t framebgcolor) {
    int16_t width = TextWidth(title, entries, count);
    // The frame spans width + 4 columns and its shadow one more; a window
    // that would run past column 79 is not drawn at all.
    if (screencolumns - x < width + 5) return -1;

    int64_t current = 0;
    int64_t first = 0;
    int64_t last = count - 1;
    int16_t rows = 1;
    int16_t top = 11;
    if (count > shownentries) {
        // Long lists put 19 entries on rows 2 to 20 of a frame from 1 to 22, with the shadow on
        // 23, clear of the status line.
        top = 1;
        rows = shownentries + 2;
        last = shownentries - 1;
    } else if (count > 0) {
        // 5 entries give rows 6 and top 8: edges on 8 and 14, entries on 9 to 13.
        rows = static_cast<int16_t>(count + 1);
        top = static_cast<int16_t>(11 - rows / 2);
    }

    // Must come before border draws. The two extra rows are the frame's last row and the shadow.
    SavedArea saved(x, top, static_cast<int16_t>(width + 5), static_cast<int16_t>(rows + 2));
    border(x, top, static_cast<int16_t>(width + 3), rows, title, -1, framefgcolor, framebgcolor, titlefgcolor,
           titlebgcolor);
    printlistrange(entries, width, x, top, current, first, last, fgcolor, bgcolor, hifgcolor, hibgcolor);

    for (;;) {
        unsigned char key = get_character();
        if (key == keyesc) {
            saved.restore();
            return -1;
        }
        if (key == 0) key = get_character();
        if (key == keyenter) {
            saved.restore();
            return current;
        }
        if (key == keyup && current > 0) {
            --current;
            if (current < first) {
                --first;
                --last;
            }
        } else if (key == keydown && current < count - 1) {
            ++current;
            // With 19 shown, stepping down to entry 19 turns the stretch 0 to 18 into 1 to 19.
            if (current > last) {
                ++first;
                ++last;
            }
        } else {
            // At either end the bar stays put; it does not wrap as in menusys.
            continue;
        }
        printlistrange(entries, width, x, top, current, first, last, fgcolor, bgcolor, hifgcolor, hibgcolor);
    }
}

void printlistrange(listentry* entries, int16_t width, int16_t x, int16_t y, int64_t current, int64_t first,
                    int64_t last, int16_t fgcolor, int16_t bgcolor, int16_t hifgcolor, int16_t hibgcolor) {
    for (int64_t i = first; i <= last; ++i) {
        bool highlighted = i == current;
        printlistitem(entries[i], width, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1 + (i - first)),
                      highlighted ? hifgcolor : fgcolor, highlighted ? hibgcolor : bgcolor);
    }
}

void printlistitem(const char* string, int16_t width, int16_t x, int16_t y, int16_t fgcolor, int16_t bgcolor) {
    unsigned char attrib = SetAttrib(fgcolor, bgcolor);
    textcell* cursor = SetCursor(x, y, Screen);
    sputc(cursor, ' ', attrib);
    sputstr(cursor, string, attrib);
    // The row is width + 2 cells for any entry that fits width, which wipes a longer one drawn
    // there before.
    for (int i = static_cast<int>(std::strlen(string)); i <= width; ++i) sputc(cursor, ' ', attrib);
}

std::size_t LongestEntry(const listentry* entries, int64_t count) {
    std::size_t longest = 0;
    for (int64_t i = 0; i < count; ++i) longest = std::max(longest, std::strlen(entries[i]));
    return longest;
}
