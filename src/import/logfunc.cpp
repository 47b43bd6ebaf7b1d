/*
 * Appends an import's messages to the log and keeps the current CD's outcome beside it. open
 * copies the path and the switches from the configuration. The public writers then build their
 * text, write nothing when their switch or isopen is 0, and otherwise end in lines, which does the
 * writing and flushing. Errors, notes and the loss of the log also go to echo when it is set.
 * cdinfo has to come before a CD's errors and cdsum, because it resets the outcome that both of
 * them fill.
 */
#include "import/logfunc.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/cdformats.h"
#include "core/init.h"
#include "core/pasfunc.h"
#include "import/miscfunc.h"
#include "platform/dos/dosfs.h"

Logfile::Logfile() = default;

Logfile::Logfile(genconfigstruct* config) { open(config); }

void Logfile::open(genconfigstruct* config) {
    errors = 0;
    // The whole array is copied whatever the text's length, so the last byte is then forced to
    // NUL: a path that fills the field would have no terminator.
    std::memcpy(logpath, config->logpath, sizeof logpath);
    logpath[sizeof logpath - 1] = '\0';
    loggeneral = config->loggeneral;
    logerrors = config->logerrors;
    logarea = config->logarea;
    logcd = config->logcd;
    logdebug = config->logdebug;
    // On a fresh Logfile isopen stays 0 here, so nothing is written, while error still counts.
    if (logpath[0] == '\0') return;
    // Opening a stream that is already open fails, so a second open has to close the first file.
    if (std::ofstream::is_open()) std::ofstream::close();
    // Lines end in CR LF whatever this system's own convention, so the file
    // is written untranslated. A log that cannot be made leaves the stream
    // failed and its lines are lost, as nothing should stop an import.
    std::string host = dos_host_path_for_create(logpath);
    lost.clear();
    if (host.empty()) {
        // With the stream failed, the insertions in lines do nothing and keepserrors gives false.
        setstate(std::ios::failbit);
        loglost("its folder does not exist");
    } else {
        std::ofstream::open(host, std::ios::binary | std::ios::app);
        if (!std::ofstream::is_open()) loglost(std::strerror(errno));
    }
    // Set even when the file could not be made; that is why keepserrors asks good() as well.
    isopen = -1;
    // The empty first text puts a blank line between this run and the one before it in the file.
    lines({"", std::string("* PELMO Version ") + pelmoversion + " " + currentdate()});
}

void Logfile::close() {
    if (std::ofstream::is_open()) std::ofstream::close();
    isopen = 0;
}

namespace {

// A log is read on a terminal: a control character in a name from a CD
// would act there. Each stands as a "?".
std::string Printable(std::string text) {
    for (char& c : text)
        if (iscontrol(c)) c = '?';
    return text;
}

}  // namespace

void Logfile::line(const std::string& text) { lines({text}); }

void Logfile::lines(std::initializer_list<std::string> texts) {
    // Taken before the writes: only a stream that fails during this call is reported here. errno
    // is zeroed so that a value left by an earlier call is not given as the reason.
    bool writing = good();
    errno = 0;
    for (const std::string& text : texts) *this << Printable(text) << "\r\n";
    flush();
    if (writing && !good()) loglost(errno != 0 ? std::strerror(errno) : "a write failed");
}

// Said once: every line after it is lost the same way.
void Logfile::loglost(const std::string& reason) {
    if (!lost.empty()) return;
    lost = reason;
    if (echo != nullptr) echo(Printable("* The log " + std::string(logpath) + " cannot be written: " + reason));
}

void Logfile::error(const char* message) {
    std::string text = Printable(std::string("! Error: ") + message);
    ++errors;
    ++cd.errors;
    if (echo != nullptr) echo(text);
    if (logerrors == 0 || isopen == 0) return;
    line(text);
}

void Logfile::note(const char* message) {
    std::string text = Printable(std::string("* ") + message);
    if (echo != nullptr) echo(text);
    if (loggeneral == 0 || isopen == 0) return;
    line(text);
}

void Logfile::cdinfo(char drive, int format) {
    // Reset before the switch is tested. cdsum assigns only areas, files and bytes, so errors and
    // passedover would otherwise carry over from the CD before.
    cd = CdOutcome{};
    stopped.clear();
    if (loggeneral == 0 || isopen == 0) return;
    lines({std::string("* CD Drive: ") + drive + ":", std::string("* CD Format: ") + cdformatname(format)});
}

void Logfile::cdsum(int64_t areas, int64_t files, int64_t bytes) {
    cd.areas = areas;
    cd.files = files;
    cd.bytes = bytes;
    if (logcd == 0 || isopen == 0) return;
    lines({"- Total Number of Areas Imported: " + std::to_string(areas),
           "- Total Number of Files Imported: " + std::to_string(files),
           "- Total Number of Bytes Imported: " + std::to_string(bytes)});
}

void Logfile::alreadythere(const unsigned char* name, const unsigned char* dlpath) {
    if (logarea == 0 || isopen == 0) return;
    char text[256], path[256];
    // A length byte counts at most 255 characters, which fit in 256 bytes with their terminator.
    pstringtoc(text, name);
    strippipes(text);
    pstringtoc(path, dlpath);
    line(std::string("= ") + text + " " + path + " already imported");
}

void Logfile::areasum(const unsigned char* name, int64_t files, int64_t bytes) {
    if (logarea == 0 || isopen == 0) return;
    char text[256];
    pstringtoc(text, name);
    strippipes(text);
    lines({std::string("+ Area Description: ") + text, "+ Files Imported:   " + std::to_string(files),
           "+ Bytes Imported:   " + std::to_string(bytes)});
}

void Logfile::removeinfo(const char* target) {
    if (loggeneral == 0 || isopen == 0) return;
    line(std::string("* Remove Areas Of: ") + target);
}

void Logfile::arearemoved(std::string name, const std::string& dlpath, int64_t files) {
    if (logarea == 0 || isopen == 0) return;
    // strippipes moves the terminator but not the string's size: "|15Games" still has size 8
    // afterwards, and the copy through c_str() takes just "Games".
    strippipes(name.data());
    lines({"+ Area Removed: " + std::string(name.c_str()), "+ Area Path:    " + dlpath,
           "+ Files Removed:  " + std::to_string(files)});
}

void Logfile::removesum(int64_t areas, int64_t files) {
    if (logcd == 0 || isopen == 0) return;
    lines({"- Total Number of Areas Removed: " + std::to_string(areas),
           "- Total Number of Files Removed: " + std::to_string(files)});
}

// Works in place, as kept never passes i. A bar near the end takes what is left with it: in "A|1"
// i goes from 1 to 4, past the length of 3, and "A" remains.
void strippipes(char* string) {
    std::size_t length = std::strlen(string);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length;) {
        if (string[i] == '|') {
            i += 3;  // the bar and the two characters of the colour code
            continue;
        }
        string[kept++] = string[i++];
    }
    string[kept] = '\0';
}

bool LogListTrouble(const DosTextInput& list, const std::string& path, Logfile& log) {
    if (list.missing()) return false;
    std::string trouble = list.trouble();
    if (trouble.empty()) return false;
    // Goes through error, so an unreadable list counts against the CD even when no log is kept.
    log.error(("Unable To Read " + path + ": " + trouble).c_str());
    return true;
}
