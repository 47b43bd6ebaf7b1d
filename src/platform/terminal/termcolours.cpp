#include "platform/terminal/termcolours.h"

namespace {

// The PC palette's order (blue first) in curses' order (red first).
constexpr short cursescolour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Pair numbers are chosen so that pair 0, which curses fixes to light grey
// on black, is exactly the PC's attribute 7.
short PairNumber(int foreground, int background, int colours) {
    return static_cast<short>(background * colours + (foreground ^ 7));
}

void PrepareSixteenColours(cellstyle* styles) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        int foreground = attribute & 15, background = attribute >> 4;
        short pair = PairNumber(foreground, background, 16);
        if (pair != 0)
            init_pair(pair, static_cast<short>(cursescolour[foreground & 7] + (foreground & 8)),
                      static_cast<short>(cursescolour[background & 7] + (background & 8)));
        styles[attribute] = {A_NORMAL, pair};
    }
}

constexpr int darkgrey = 8;

// Dark grey on black, the colour of the shadows and of everything under
// them, is grey made dim where the terminal can dim; plain grey elsewhere,
// as the black that bold makes of it would vanish on the black.
attr_t DarkGreyOnBlack(bool candim) { return candim ? A_DIM : A_NORMAL; }

// Eight colours: a bright foreground becomes bold, a bright background its
// dark half. Where that leaves a text in the colour of its background, it is
// shown in grey or black instead, so that nothing becomes unreadable.
void PrepareEightColours(cellstyle* styles, bool candim) {
    for (int foreground = 0; foreground < 8; ++foreground)
        for (int background = 0; background < 8; ++background) {
            short pair = PairNumber(foreground, background, 8);
            if (pair != 0) init_pair(pair, cursescolour[foreground], cursescolour[background]);
        }
    attr_t dimmed = DarkGreyOnBlack(candim);
    for (int attribute = 0; attribute < 256; ++attribute) {
        int foreground = attribute & 7, background = (attribute >> 4) & 7;
        attr_t bold = (attribute & 8) != 0 ? A_BOLD : A_NORMAL;
        if ((attribute & 15) == darkgrey && background == 0) {
            styles[attribute] = {dimmed, PairNumber(7, 0, 8)};
            continue;
        }
        if (foreground == background) foreground = background == 7 ? 0 : 7;
        styles[attribute] = {bold, PairNumber(foreground, background, 8)};
    }
}

// No colours: a coloured background becomes reverse video, a bright
// foreground bold; dark grey on black is dimmed, as on eight colours.
void PrepareMonochrome(cellstyle* styles, bool candim) {
    attr_t dimmed = DarkGreyOnBlack(candim);
    for (int attribute = 0; attribute < 256; ++attribute) {
        attr_t reverse = (attribute & 0x70) != 0 ? A_REVERSE : A_NORMAL;
        attr_t bold = (attribute & 8) != 0 ? A_BOLD : A_NORMAL;
        if (attribute == darkgrey) bold = dimmed;
        styles[attribute] = {reverse | bold, 0};
    }
}

}  // namespace

void PrepareColours(cellstyle styles[256], bool candim) {
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 256) return PrepareSixteenColours(styles);
        if (COLORS >= 8 && COLOR_PAIRS >= 64) return PrepareEightColours(styles, candim);
    }
    PrepareMonochrome(styles, candim);
}
