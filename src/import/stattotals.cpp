#include "import/stattotals.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "import/importmode.h"
#include "platform/terminal/video.h"
#include "ui/colours.h"
#include "ui/display.h"

namespace {

// The totals change after every file, the terminal shows them at most
// every 33 ms and before every read that may block: they are drawn when the
// screen is shown, and at the end of an area's list, not after every file.
std::array<int64_t, 4> shown;

void DrawShownTotals() { PrintStatInfo(shown[0], shown[1], shown[2], shown[3]); }

void ShowTotals(int64_t areafiles, int64_t areabytes, int64_t cdfiles, int64_t cdbytes) {
    shown = {areafiles, areabytes, cdfiles, cdbytes};
    video_defer(DrawShownTotals);
    video_present_throttled();
}

}  // namespace

void CountFile(const fbrec& record, int64_t& areafiles, int64_t& areabytes, int64_t& cdfiles, int64_t& cdbytes) {
    // The record holds the size in 32 bits, as a DOS file's size is: a
    // file of 2 GB or more counts as the size it has, not as a negative one.
    auto size = static_cast<uint32_t>(record.filesize);
    ++areafiles;
    areabytes += size;
    ++cdfiles;
    cdbytes += size;
    ShowTotals(areafiles, areabytes, cdfiles, cdbytes);
    if (ImportWatcher* watcher = CurrentImportMode().watcher) watcher->filecounted(cdfiles, cdbytes);
}

namespace {

// A number and its unit put together directly, without printf's reading
// of a format each time.
void PrintCount(int64_t value, std::string_view unit, int16_t x, int16_t y) {
    char text[32];
    char* end = std::to_chars(text, text + 20, value).ptr;
    std::memcpy(end, unit.data(), unit.size());
    textcell* cursor = SetCursor(x, y, Screen);
    sputfield(cursor, text, static_cast<std::size_t>(end - text) + unit.size(), 20, SetAttrib(cyan, black));
}

}  // namespace

void PrintStatInfo(int64_t areafiles, int64_t areabytes, int64_t cdfiles, int64_t cdbytes) {
    PrintCount(areafiles, " files", 29, 9);
    PrintCount(areabytes, " bytes", 29, 10);
    PrintCount(cdfiles, " files", 27, 12);
    PrintCount(cdbytes, " bytes", 27, 13);
}
