// Format 5: the archive description search. Like the recursive search it
// walks the whole CD, but every folder that holds files becomes an area
// (the root too, as ROOT), and every file of it is entered: described by
// the folder's description list where the list describes it, otherwise by
// the FILE_ID.DIZ (or DESC.SDI) inside it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/records.h"
#include "import/imptdesc.h"
#include "import/logfunc.h"

void archives(char drive, genconfigstruct* config, node*& definition, Logfile& log);

// The files of one folder's area: the import of AreaFlow::finish, the
// dry pass that names and counts them (as listfiles does for a list), and
// the pass that only names them (as listfilenames does).
int16_t importarchives(genconfigstruct* config, farearec& area, node& definition, int64_t& files, int64_t& bytes,
                       Logfile& log);
int16_t listarchives(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names,
                     int64_t& files, int64_t& bytes, Logfile& log);
int16_t namearchives(genconfigstruct* config, farearec& area, node& definition, std::vector<fbnamefield>& names);

// Whether the folder holds a plain file other than the definition's
// description file.
bool HoldsFiles(const char* folder, const node& definition);

// One plain file of a folder, as the directory search gives it.
struct folderfile {
    char name[13];
    uint32_t size;
    int32_t date;
    bool entered = false;
};

// The plain files of a folder, in the order of the directory search (by
// their DOS names), without the definition's description file; each is
// entered once.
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

// Adds to the description the file's own: its archive's FILE_ID.DIZ,
// shaped line by line (ShapeArchiveText), after a line break when the
// description holds text already (a picture's dimensions). A broken
// archive adds nothing and gets an error line in the log; a file that is
// no archive, or holds no such member, adds nothing.
void AddArchiveDescription(const char* path, char** description, Logfile& log);

// The lines of a FILE_ID.DIZ as a description: each line of the text one
// line (lines apart by a carriage return), trailing blanks cut, tabs as
// spaces, other control characters left out, empty lines at the start and
// the end dropped, a line longer than 45 columns wrapped at words as list
// descriptions are; UTF-8 text in CP437. At most maxdesclength characters.
std::string ShapeArchiveText(std::string text);
