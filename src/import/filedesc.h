// A file's description from its folder and its archive, for the archive
// description search: the plain files of a folder, each entered once, and
// the FILE_ID.DIZ inside a file, shaped into description lines.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/logfunc.h"
#include "platform/archive.h"

// Whether `name`, as the directory search gives it (upper case), is the
// definition's description file `descfile` (typed in either case); no
// name is when the definition names none.
bool IsDescriptionList(const char* name, const char* descfile);

// One plain file of a folder, as the directory search gives it.
struct folderfile {
    char name[13];
    uint32_t size;
    int32_t date;
    bool entered = false;
};

// The plain files of a folder, in the order of the directory search (by
// their DOS names), without the definition's description file; each is
// entered once, and none whose name the folder shows twice.
class FolderFiles {
public:
    FolderFiles(const char* folder, const char* descfile);
    bool empty() const { return files.empty(); }
    // The file that a description list names, by the name's 12-character
    // form (VerifyLength), when the folder holds it and it is not entered
    // yet; it then counts as entered. Null otherwise.
    folderfile* take(const char* listedname);
    std::vector<folderfile>& all() { return files; }

private:
    std::vector<folderfile> files;
    std::unordered_map<std::string, std::size_t> byname;
};

// An area's archives whose description is out of reach (packed by an old
// method such as LHarc's -lh1-, or encrypted): sound archives, entered
// without a description and told once for the area, not as errors.
struct UnpackableArchives {
    int64_t count = 0;
    std::string first;  // the first one's path and what the library said
    // One "* " line when there were any.
    void note(Logfile& log) const;
};

// Adds to the description the file's own: its archive's FILE_ID.DIZ,
// shaped line by line (ShapeArchiveText), after a line break when the
// description holds text already (a picture's dimensions). A broken
// archive adds nothing and gets an error line in the log; a file that is
// no archive, or holds no such member, adds nothing; an archive whose
// member is out of reach adds nothing and is counted in `unpackable`
// (when given).
void AddArchiveDescription(const char* path, char** description, Logfile& log,
                           UnpackableArchives* unpackable = nullptr);
// The same with the archive read already (read_archive_description of
// `path`, with maxdesclength bytes of text at most).
void AddArchiveDescription(const char* path, archive_description found, char** description, Logfile& log,
                           UnpackableArchives* unpackable);

// The lines of a FILE_ID.DIZ as a description: each line of the text one
// line (lines apart by a carriage return), trailing blanks cut, tabs as
// spaces, other control characters left out, empty lines at the start and
// the end dropped, a line longer than 45 columns wrapped at words as list
// descriptions are; UTF-8 text in CP437. At most maxdesclength characters.
std::string ShapeArchiveText(std::string text);
