// A BBS and a CD for import tests: drive C: is a scratch BBS folder with
// CONFIG.TG, the data folder DATA and the FA folder FA; drive E: is the CD
// folder. Dates are pinned and the time zone is UTC, so that the records
// written are known to the byte.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/records.h"
#include "import/logfunc.h"
#include "support/scratch.h"

inline constexpr std::time_t pinnedtime = 815000000;  // the moment every import runs at
inline constexpr std::time_t filetime = 800000000;    // the date of every file on the CD

class CdImport {
public:
    CdImport();
    ~CdImport();
    CdImport(const CdImport&) = delete;
    CdImport& operator=(const CdImport&) = delete;

    // A file on the CD (path relative to the CD's root, "/" between names),
    // dated filetime.
    void cd(const std::string& relative, const std::string& bytes) const;
    void cdfolder(const std::string& relative) const;
    // The host path of something in the BBS or CD folder.
    std::string bbspath(const std::string& relative) const;
    std::string cdpath(const std::string& relative) const;
    std::string bbs(const std::string& relative) const;  // bytes of a BBS file

    // Imports the CD in E: by the definition, on a cleared screen.
    void run(int16_t format);
    // The log lines written after the run's header.
    std::vector<std::string> loglines() const;

    genconfigstruct config{};
    node definition{};
    Logfile log;

private:
    ScratchDir scratch;
};

// Lets no file of this process grow past `bytes`, as a full disk would stop
// it, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long savedlimit;
    void (*savedhandler)(int);
};

// Expected bytes of the records, built field by field.
struct AreaFields {
    std::string name, filename, dlpath;
};
std::string AreaRecord(const AreaFields& area);
std::string FaRecord(const std::string& fbname, int32_t offset, int16_t length, int32_t size, int32_t date = filetime);
std::string FadRecord(const std::string& fbname, const std::string& text);
// A length-prefixed string in a field of the given capacity.
std::string Pascal(const std::string& text, std::size_t capacity);
