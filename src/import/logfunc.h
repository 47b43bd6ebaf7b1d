// The program log: a DOS text file (CR LF lines) appended to by the import
// front end. Lines are marked "* " general information, "! " errors,
// "+ " area summary, "- " CD summary; every line is flushed as written, the
// lines of a summary together.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include "core/records.h"

class DosTextInput;

// What one CD's import came to, whether or not the log keeps its lines.
struct CdOutcome {
    int64_t areas = 0;
    int64_t files = 0;
    int64_t bytes = 0;
    int32_t errors = 0;
    int64_t passedover = 0;  // area lines that came to nothing, each noted
};

class Logfile : public std::ofstream {
public:
    Logfile();
    explicit Logfile(genconfigstruct* config);

    void open(genconfigstruct* config);
    void close();
    // Every error counts, whether or not the log is open or keeps errors:
    // a sysop without a log must still learn that an import went wrong.
    void error(const char* message);
    // A "* " note about the set-up (a drive or configuration line that
    // cannot be used); it is not an error of the import.
    void note(const char* message);
    // The first lines of a CD's import; its outcome starts afresh.
    void cdinfo(char drive, int format);
    void cdsum(int64_t areas, int64_t files, int64_t bytes);
    // Whether the errors reach the log file, where the sysop can read them.
    bool keepserrors() const { return logerrors != 0 && isopen != 0 && good(); }
    // name is the length-prefixed name of a farearec.
    // An area passed over as imported before: "= " with its name and path.
    void alreadythere(const unsigned char* name, const unsigned char* dlpath);
    void areasum(const unsigned char* name, int64_t files, int64_t bytes);
    // The lines of pelmo /R: what it was asked to remove ("* "), each area
    // taken out of FAREAS.DAT ("+ ") and the totals ("- ").
    void removeinfo(const char* target);
    void arearemoved(std::string name, const std::string& dlpath, int64_t files);
    void removesum(int64_t areas, int64_t files);

    int16_t isopen = 0;
    char logpath[50] = {};
    int16_t loggeneral = 0;
    int16_t logerrors = 0;
    int16_t logarea = 0;
    int16_t logcd = 0;
    int16_t logdebug = 0;
    // The "! " lines written (or that would have been written) since open.
    int32_t errors = 0;
    // The CD since the last cdinfo: the totals of its summary and its errors.
    CdOutcome cd;
    // Why the CD's import ended before the CD did, "" when it read the CD
    // whole; cleared with cd.
    std::string stopped;
    // Why the log file cannot be written, "" while it can: said once
    // through echo when it happens.
    std::string lost;
    // Where a run without a screen also shows errors and notes (stderr in
    // batch use); each line is given whole, with its mark, without CR LF.
    std::function<void(const std::string& line)> echo;

private:
    void loglost(const std::string& reason);
    // Writes one line with its CR LF and flushes it.
    void line(const std::string& text);
    // Writes lines that belong together (a summary) and flushes them at
    // once: one write of the file, so that a summary is whole in it or not
    // there, and on disk before the work that follows starts.
    void lines(std::initializer_list<std::string> texts);
};

// Removes Telegard colour codes: a "|" and the two characters after it.
void strippipes(char* string);

// Logs why a CD's list at `path` could not be read: it is there but did not
// open (a FIFO, no permission) or a read of it failed; true when it says
// so. A list that is not there is left to the caller, which has its own
// word for that.
bool LogListTrouble(const DosTextInput& list, const std::string& path, Logfile& log);
