#include "import/filedesc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "import/descshape.h"
#include "import/fbrecord.h"
#include "import/miscfunc.h"
#include "platform/archive.h"
#include "platform/dos/dosfs.h"
#include "platform/text/dosname.h"
#include "platform/text/utf8to437.h"

namespace {

constexpr char linebreak = '\r';

std::string ListedForm(const char* name) {
    char listed[13];
    std::snprintf(listed, sizeof listed, "%s", name);
    VerifyLength(listed);
    return listed;
}

// One line of the text into `line`: tabs as spaces, other control
// characters out, trailing blanks cut.
void CleanLine(const char* from, const char* to, std::string& line) {
    line.clear();
    for (const char* c = from; c != to; ++c) {
        if (*c == '\t')
            line += ' ';
        else if (!iscontrol(*c))
            line += *c;
    }
    line.erase(line.find_last_not_of(' ') + 1);
}

// A line longer than a description line is wrapped as list descriptions
// are; a shorter one keeps its spacing.
void AppendWrapped(std::string& out, const std::string& line) {
    if (line.size() <= wrapwidth) {
        out += line;
        return;
    }
    char* buffer = dyn_alloc(line.size() + 1);
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    ReformatDesc(&buffer);
    out += buffer;
    dyn_free(&buffer);
}

// A text cut at a length limit: the cut may fall just after a blank or a
// line break, and no description line may end in either.
void CutTo(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    text.resize(limit);
    text.erase(text.find_last_not_of(" \r") + 1);
}

// The message of libarchive names things inside the archive: no control
// character of it may reach the log.
std::string Printable(std::string text) {
    for (char& c : text)
        if (iscontrol(c)) c = '?';
    return text;
}

}  // namespace

bool IsDescriptionList(const char* name, const char* descfile) {
    if (descfile[0] == 0) return false;
    while (*name != 0 && dos_upcase(*name) == dos_upcase(*descfile)) {
        ++name;
        ++descfile;
    }
    return *name == 0 && *descfile == 0;
}

FolderFiles::FolderFiles(const char* folder, const char* descfile) {
    std::string pattern = std::string(folder) + "*.*";
    dos_ffblk entry;
    for (int found = dos_findfirst(pattern.c_str(), &entry, 0); found == 0; found = dos_findnext(&entry)) {
        if (IsDescriptionList(entry.name, descfile)) continue;
        folderfile file;
        std::memcpy(file.name, entry.name, sizeof file.name);
        file.size = entry.size;
        file.date = entry.time;
        // A name the folder shows twice (DOSBox-X shows alpha.zip and
        // ALPHA.ZIP so): either file may come for it, so neither is
        // entered.
        auto [named, added] = byname.emplace(ListedForm(entry.name), files.size());
        if (!added) files[named->second].entered = file.entered = true;
        files.push_back(file);
    }
}

folderfile* FolderFiles::take(const char* listedname) {
    auto found = byname.find(listedname);
    if (found == byname.end()) return nullptr;
    folderfile& file = files[found->second];
    if (file.entered) return nullptr;
    file.entered = true;
    return &file;
}

std::string ShapeArchiveText(std::string text) {
    // The text may be cut at the read limit, inside a sequence.
    if (read_as_utf8(text.data(), text.size(), false)) utf8_to_cp437(text);
    // Ctrl-Z ends a DOS text; what follows is the padding of old transfers.
    text.erase(std::min(text.find('\x1A'), text.size()));
    std::string shaped, line;
    // Empty lines count only once a line with text follows them.
    std::size_t blanks = 0;
    for (std::size_t start = 0; start <= text.size() && shaped.size() < maxdesclength;) {
        std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        CleanLine(text.data() + start, text.data() + end, line);
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        start = end + 1;
        if (line.empty()) {
            blanks += shaped.empty() ? 0 : 1;
            continue;
        }
        if (!shaped.empty()) shaped.append(blanks + 1, linebreak);
        blanks = 0;
        AppendWrapped(shaped, line);
    }
    CutTo(shaped, maxdesclength);
    return shaped;
}

void UnpackableArchives::note(Logfile& log) const {
    if (count == 0) return;
    log.note(("Archive Descriptions Not Unpacked: " + std::to_string(count) + " (first " + first + ")").c_str());
}

void AddArchiveDescription(const char* path, char** description, Logfile& log, UnpackableArchives* unpackable) {
    AddArchiveDescription(path, read_archive_description(path, maxdesclength), description, log, unpackable);
}

void AddArchiveDescription(const char* path, archive_description found, char** description, Logfile& log,
                           UnpackableArchives* unpackable) {
    if (found.outcome == archive_description::failed) {
        log.error((std::string(path) + ": " + Printable(found.error)).c_str());
        return;
    }
    if (found.outcome == archive_description::unsupported && unpackable != nullptr) {
        if (unpackable->count++ == 0) unpackable->first = std::string(path) + ": " + Printable(found.error);
        return;
    }
    if (found.outcome != archive_description::found) return;
    std::string text = ShapeArchiveText(std::move(found.text));
    if (text.empty()) return;
    std::size_t collected = *description != nullptr ? std::strlen(*description) : 0;
    if (collected > 0) text.insert(text.begin(), linebreak);
    CutTo(text, maxdesclength - std::min(collected, maxdesclength));
    imptchecklength(description, text.c_str());
    std::memcpy(*description + collected, text.c_str(), text.size() + 1);
}
