// What stands for the DOS file services on this system: drive letters that
// map to host folders (PELMO_DRIVE_C ... PELMO_DRIVE_Z), DOS paths resolved
// case-insensitively on them, directory search by pattern and attribute,
// the current drive and directory, and the streams the program reads and
// writes. Everything above this layer speaks DOS paths only.
//
// A DOS path is "X:\DIR\FILE.EXT" (backslashes; "/" is accepted as well).
// A path without a drive letter is a host path, relative to the current
// directory unless absolute. ".." never climbs above a drive's root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// --- Drives ---------------------------------------------------------------
inline constexpr int drivecount = 26;  // 0 = A: ... 25 = Z:

// The drive map is read from the environment when first needed. Forgets it
// and every cached folder listing, so that the next lookup reads the
// environment and the folders afresh (tests change both between cases).
void dos_reset();

// Whether drive letter number `drive` (0 = A:) is mapped and its folder (or
// disc image) exists. A: and B: are never drives.
bool dos_drive_exists(int drive);
// Whether the drive's folder lies on a network file system.
bool dos_drive_is_network(int drive);

// The current drive (0 = A:): the mapped drive whose folder holds the
// current directory, the deepest match; -1 when none does.
int dos_getdisk();
// Makes `drive` current (its current directory becomes its root unless it
// was current before). Returns false for a drive that does not exist.
bool dos_setdisk(int drive);
// The current directory as a DOS path ("C:\TG", the folders' names as the
// host spells them), or the host path when the current directory lies on
// no drive. False when it does not fit in `size` - 1 characters.
bool dos_getcwd(char* buffer, std::size_t size);
// Whether the current directory still exists and can be read: false when
// it was deleted (before the start or while the program runs).
bool dos_current_folder_usable();
// Changes the current directory (a DOS or host path; a path without a
// drive letter is a host path, so give the drive with the folder).
bool dos_chdir(const char* path);

// --- Paths ----------------------------------------------------------------
// The host path of an existing file or folder, each component found
// case-insensitively (exact name first); empty when it does not exist or
// its drive is not mapped.
std::string dos_host_path(const char* path);
// The host path at which a file of this name is to be created: the folder
// must exist; an existing file of another case is reused, otherwise the
// name is taken as spelled. Empty when the folder does not exist.
std::string dos_host_path_for_create(const char* path);

// Splits a DOS path into drive ("C:"), directory (with its leading and
// closing backslash), name (up to 8 characters) and extension (with its
// dot, up to 3 characters); any of the out-parameters may be null. Buffers
// as DOS sizes them: drive 3, dir 66, name 9, ext 5.
void dos_fnsplit(const char* path, char* drive, char* dir, char* name, char* ext);

// Whether the character may stand in a DOS file name: letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ (the dot only separates the extension).
bool dos_valid_name_character(char c);

// DOS upper case: the letters a to z become capitals, every other byte
// stays as it is (names, paths and typed settings alike).
inline char dos_upcase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline void dos_upcase(char* text) {
    for (; *text != '\0'; ++text) *text = dos_upcase(*text);
}

// --- Directory search -----------------------------------------------------
enum : unsigned char {
    FA_RDONLY = 0x01,
    FA_HIDDEN = 0x02,
    FA_SYSTEM = 0x04,
    FA_LABEL = 0x08,
    FA_DIREC = 0x10,
    FA_ARCH = 0x20,
    // Not a DOS attribute: the search gives names and the directory bit
    // only, size, time and FA_RDONLY left at 0. A walk of a CD's tree wants
    // no more, and the size and time cost a stat of every file on the CD.
    FA_NAMESONLY = 0x80,
    // Not a DOS attribute either: only real folders, plain files and links
    // passed over before their names are shaped. A walk of a CD's tree
    // looks for folders among a hundred thousand files, and follows no
    // link.
    FA_FOLDERSONLY = 0x40,
};

struct dos_search;  // the state of one search, owned by the ffblk

struct dos_ffblk {
    char name[13];          // 8.3, upper case, as DOS reports it
    unsigned char attrib;   // FA_* bits
    uint32_t size;
    int32_t time;           // modification time, seconds since 1970
    bool link = false;      // a symbolic link: a tree walk must not follow it
    std::shared_ptr<dos_search> search;
};

// DOS semantics: plain files always match; FA_DIREC adds directories,
// FA_HIDDEN / FA_SYSTEM add such entries (hidden: names that begin with
// "."); FA_LABEL alone finds the volume label only, in a drive's root. The
// pattern's last component is a DOS wildcard (*.*, DIR?), matched as DOS
// does in 8 + 3 places. Entries whose names DOS could not hold (longer
// than 8.3, spaces, other characters) are passed over, as are "." and
// ".."; a link that leads out of the drive is passed over too.
// Return 0 when an entry was found, -1 when there is none (more).
int dos_findfirst(const char* pattern, dos_ffblk* block, int attrib);
int dos_findnext(dos_ffblk* block);

// The volume label of a drive, "" when it has none (at most 11 characters).
std::string dos_volume_label(int drive);

// The first problem met on the drive since the last call, "" when none: a
// disc image drive names what is broken in the image (the caller logs it).
std::string dos_drive_error(int drive);

// --- Files ----------------------------------------------------------------
// Size and modification time (seconds since 1970) of an existing file.
bool dos_file_info(const char* path, uint32_t* size, int32_t* mtime);
// Whether the file can be opened for reading; nothing is created.
bool dos_file_readable(const char* path);
bool dos_remove(const char* path);

// A text input stream in DOS text mode: every carriage return is dropped, a
// byte 26 ends the file as if the file ended there. A read that meets the
// end sets both eof and fail, as the standard streams do; a read error and
// a file that did not open count the same way (ended and failed from the
// start), so that every reading loop ends. Reads go through a buffer.
class DosTextInput {
public:
    DosTextInput();
    explicit DosTextInput(const char* path);
    ~DosTextInput();
    DosTextInput(const DosTextInput&) = delete;
    DosTextInput& operator=(const DosTextInput&) = delete;

    bool open(const char* path);
    void close();
    bool is_open() const;
    bool eof() const { return ateof; }
    bool fail() const { return failed; }
    // Reads one character; false (and eof / fail set) when none is left.
    bool get(char& character);
    // Reads the characters of a line, the same ones get() would give, into
    // `buffer` until a line feed (consumed, not stored), the end, or `room`
    // characters stored; `ended` tells whether the line is over. Returns how
    // many were stored. Lines of a CD's lists are read through this: a call
    // for each character cost more than the rest of an import.
    std::size_t getlinepart(char* buffer, std::size_t room, bool& ended);

private:
    struct source;
    std::unique_ptr<source> input;
    bool ateof = true;
    bool failed = true;
};

// A binary file: "rb" read, "wb" create or empty, "ab" append (created when
// missing, every write at the end). Writes are buffered and their results
// checked; flush() reports whether everything written so far reached the
// file.
class DosFile {
public:
    DosFile() = default;
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    bool open(const char* path, const char* mode);
    bool is_open() const { return handle != nullptr; }
    // The full name it was opened with.
    const std::string& name() const { return path; }
    std::size_t read(void* buffer, std::size_t count);
    bool seek(long offset);
    // Appends or writes count bytes; false when they could not all be taken.
    bool write(const void* buffer, std::size_t count);
    bool flush();
    // The file's length, counting what is still buffered.
    long length();
    // Cuts the file back to `size` bytes (after a failed append).
    bool truncate(long size);
    // Closes; false when buffered data could not be written.
    bool close();

private:
    bool open_volume_stream(std::FILE* stream, const char* dospath);

    std::FILE* handle = nullptr;
    std::unique_ptr<char[]> writebuffer;  // a written file's, larger than stdio's own
    std::string path;
    bool writing = false;
    long end = 0;  // where the next write lands, buffered bytes counted
};
