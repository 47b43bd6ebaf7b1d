#include "app/batchreport.h"

#include "core/counts.h"
#include "core/pasfunc.h"
#include "import/logfunc.h"
#include "platform/terminal/console.h"

namespace {

constexpr std::size_t namewidth = 33;
constexpr std::size_t pathwidth = 20;
constexpr std::size_t fileswidth = 12;
constexpr std::size_t byteswidth = 14;
constexpr std::size_t progresswidth = 79;
constexpr auto progressinterval = std::chrono::milliseconds(100);

// Left-aligned in `width`, and always one space after it.
std::string Column(const std::string& text, std::size_t width) {
    // Short text fills width + 1 characters: with width 33, a name of 10 gets 24 spaces. Longer
    // text is not cut, so it pushes the columns after it to the right.
    return text + std::string(text.size() < width ? width - text.size() + 1 : 1, ' ');
}

std::string RightAligned(const std::string& text, std::size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// The area's name as users see it: without Telegard's colour codes.
std::string AreaName(const farearec& area) {
    std::string name = pstringtext(area.name);
    strippipes(name.data());
    // Going through c_str() ends the name at the terminator strippipes leaves in the buffer; the
    // string's own size is still that of the unstripped name.
    return name.c_str();
}

}  // namespace

BatchReport::BatchReport(std::FILE* output, std::FILE* errors, bool dry)
    : out(output), err(errors), dryrun(dry), showprogress(console_is_terminal(errors)) {}

BatchReport::~BatchReport() { clearprogress(); }

void BatchReport::line(const std::string& cp437) {
    clearprogress();
    std::string text = console_text(cp437) + "\n";
    std::fputs(text.c_str(), out);
    std::fflush(out);
}

void BatchReport::problem(const std::string& cp437) {
    clearprogress();
    std::string text = console_text(cp437) + "\n";
    std::fputs(text.c_str(), err);
    std::fflush(err);
}

void BatchReport::areastarted(const farearec& area) {
    current = AreaName(area);
    progress(true);
}

void BatchReport::areadone(const farearec& area, AreaOutcome outcome, int64_t areafiles, int64_t areabytes) {
    std::string start = Column(AreaName(area), namewidth) + Column(pstringtext(area.dlpath), pathwidth);
    if (outcome == AreaOutcome::alreadythere) {
        ++skipped;
        line("= " + start + "already imported" + cleanupremark(area));
    } else if (outcome == AreaOutcome::imported) {
        ++areas;
        files += areafiles;
        bytes += areabytes;
        std::string counts = Column(Counted(areafiles, "file", "files"), fileswidth - 1) +
                             RightAligned(Counted(areabytes, "byte", "bytes"), byteswidth);
        line("+ " + start + counts + (dryrun ? "  as " + pstringtext(area.filename) : ""));
    }
    current.clear();
    stalerecords = missedfiles = 0;
}

void BatchReport::areaholdsstale(const farearec&, int64_t records) { stalerecords = records; }

void BatchReport::areamissedfiles(const farearec&, int64_t count) { missedfiles = count; }

// The sysop learns how to clean the area up: its records go with /R, and
// the next /B imports it as today's PELMO reads the CD.
std::string BatchReport::cleanupremark(const farearec& area) const {
    std::string what;
    if (stalerecords > 0) what = Counted(stalerecords, "record", "records") + " PELMO no longer writes";
    if (missedfiles > 0)
        what += (what.empty() ? "" : ", ") + Counted(missedfiles, "file was", "files were") + " missing then";
    if (what.empty()) return "";
    return "; " + what + ": pelmo /R " + pstringtext(area.dlpath) + " /Y, then /B";
}

void BatchReport::filecounted(int64_t counted, int64_t) {
    cdfiles = counted;
    progress(false);
}

void BatchReport::summary(int32_t errors) {
    line("- " + Counted(areas, "area", "areas") + ", " + Counted(files, "file", "files") + ", " +
         Counted(bytes, "byte", "bytes") + (dryrun ? " to import; " : " imported; ") +
         Counted(skipped, "area", "areas") + " already there; " + Counted(errors, "error", "errors"));
}

// Redrawn in place with a carriage return and spaces over the rest of the
// last one: no escape sequence, which a log of the terminal would keep.
void BatchReport::progress(bool now) {
    if (!showprogress) return;
    auto moment = std::chrono::steady_clock::now();
    // File counts arrive far more often than a reader needs them, so they redraw at most every 100
    // ms; a new area passes now and is drawn at once.
    if (!now && moment - lastdrawn < progressinterval) return;
    lastdrawn = moment;
    std::string text = "PELMO: " + Counted(areas, "area", "areas") + ", " + Counted(cdfiles, "file", "files");
    if (!current.empty()) text += "; " + current;
    // Columns are counted in the CD's own text, one character a column.
    std::string cut = text.substr(0, progresswidth);
    std::size_t width = cut.size();
    std::string drawn = "\r";
    drawn += console_text(cut);
    // Spaces cover what a longer previous line left behind: after 60 columns, a line of 45 gets 15
    // of them.
    drawn.append(shownwidth > width ? shownwidth - width : 0, ' ');
    std::fputs(drawn.c_str(), err);
    std::fflush(err);
    shownwidth = width;
}

void BatchReport::clearprogress() {
    // Zero means nothing is on show, which is also the lasting state when the error stream is no
    // terminal, so no stray carriage returns reach a log.
    if (shownwidth == 0) return;
    std::string blank = "\r";
    blank.append(shownwidth, ' ');
    blank += '\r';
    std::fputs(blank.c_str(), err);
    std::fflush(err);
    shownwidth = 0;
}
