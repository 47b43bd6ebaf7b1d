/*
 * Prints areas as a table in two passes: every record first becomes a row of strings, then the
 * columns are measured and the rows printed. ListAreas feeds it all records of FAREAS.DAT, read
 * under a shared lock. Each NumberedArea only points into the image, so the image must outlive the
 * table and its vector must not change meanwhile.
 */
#include "filebase/arealist.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/exitstatus.h"
#include "core/pasfunc.h"
#include "filebase/areaplace.h"
#include "filebase/fareas.h"
#include "filebase/fbsetup.h"
#include "platform/terminal/console.h"

namespace {

// The header, the alignment flags and the cells of Row are matched by position: a new column needs
// an entry at the same place in all three.
constexpr std::size_t columncount = 7;
using tablerow = std::array<std::string, columncount>;

const tablerow header = {"Area", "Base name", "Download path", "CD label", "Files", "Made by", "Description"};
// Numbers line up on the right, text on the left.
constexpr std::array<bool, columncount> rightaligned = {true, false, false, false, true, false, false};

tablerow Row(const NumberedArea& entry) {
    const farearec& area = *entry.area;
    // A count of -1 stands both for a location on no drive and for a missing .FA file; the
    // reachability test below tells them apart as "unread" and "-".
    long files = FileRecordCount(area);
    // An FA location on no drive is not followed: its count is unknown.
    std::string count = !AreaFilesReachable(area) ? "unread" : files < 0 ? "-" : std::to_string(files);
    return {std::to_string(entry.number),
            console_text(BaseName(area)),
            console_text(pstringtext(area.dlpath)),
            console_text(pstringtext(area.cdlabel)),
            count,
            MadeByPelmo(area) ? "PELMO" : "sysop",
            console_text(pstringtext(area.name))};
}

// Width on the screen: a UTF-8 sequence is one glyph.
std::size_t Width(const std::string& text) {
    // Bytes of the form 10xxxxxx continue a sequence and are not counted: C3 A9 is two bytes but
    // has width 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void PrintRow(const tablerow& row, const std::array<std::size_t, columncount>& widths, std::FILE* out) {
    std::string line;
    for (std::size_t column = 0; column < columncount; ++column) {
        bool last = column + 1 == columncount;
        // The subtraction is unsigned, so a column must be at least as wide as its cell; a
        // narrower one would wrap to a huge fill. PrintAreaTable ensures this by measuring every
        // row it prints.
        std::string fill(widths[column] - Width(row[column]), ' ');
        if (rightaligned[column])
            line += fill + row[column];
        else
            line += last ? row[column] : row[column] + fill;
        if (!last) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

void PrintAreaTable(const std::vector<NumberedArea>& areas, std::FILE* out) {
    std::vector<tablerow> rows;
    rows.reserve(areas.size());
    for (const NumberedArea& entry : areas) rows.push_back(Row(entry));
    std::array<std::size_t, columncount> widths{};
    for (std::size_t column = 0; column < columncount; ++column) {
        // Starting from the heading keeps the header line aligned when there are no rows or only
        // short values.
        widths[column] = Width(header[column]);
        for (const tablerow& row : rows) widths[column] = std::max(widths[column], Width(row[column]));
    }
    PrintRow(header, widths, out);
    for (const tablerow& row : rows) PrintRow(row, widths, out);
}

int ListAreas(std::FILE* out, std::FILE* err) {
    FileBaseSetup setup;
    if (int status = OpenFileBase(setup, RunLock::shared, err); status >= 0) return status;
    FareasImage image;
    // A missing FAREAS.DAT is noted on err and leaves no areas, so the header is printed alone and
    // the status is still exitdone.
    if (int status = ReadFileBase(setup, image, true, err); status >= 0) return status;
    std::vector<NumberedArea> numbered;
    for (std::size_t index = 0; index < image.areas.size(); ++index)
        numbered.push_back({index + 1, &image.areas[index]});
    PrintAreaTable(numbered, out);
    return exitdone;
}
