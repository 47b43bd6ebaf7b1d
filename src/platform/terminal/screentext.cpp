#include "platform/terminal/screentext.h"

#include "platform/terminal/video.h"
#include "platform/text/cp437.h"

namespace {

bool BlankRow(const textcell* row) {
    for (int column = 0; column < screencolumns; ++column)
        if (cp437_glyph(row[column].character) != U' ') return false;
    return true;
}

}  // namespace

// The rows down to the hardware cursor, so that the shell's prompt comes
// where the program put the cursor; rows with text under the cursor are
// kept too, so that nothing the program showed last is lost.
std::string ScreenAsText() {
    const textcell* cells = video_text_memory();
    int rows = video_cursor_y();
    if (rows < 0) rows = 0;
    if (rows > screenrows) rows = screenrows;
    for (int row = screenrows - 1; row >= rows; --row)
        if (!BlankRow(cells + row * screencolumns)) {
            rows = row + 1;
            break;
        }
    std::string text;
    for (int row = 0; row < rows; ++row) {
        const textcell* line = cells + row * screencolumns;
        int end = screencolumns;
        while (end > 0 && cp437_glyph(line[end - 1].character) == U' ') --end;
        for (int column = 0; column < end; ++column) cp437_append_utf8(text, line[column].character);
        text += '\n';
    }
    return text;
}
