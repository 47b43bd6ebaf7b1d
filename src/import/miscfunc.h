// Line, name and file utilities under the CD readers and the file list
// import.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "platform/dos/dosfs.h"

// Both line readers return whether there was a line: one that holds
// characters or that a line feed ends. The last line of a list without
// its line end is thus a line like any other (lists edited on Unix, cut by
// an authoring tool); only the end of the text, met before anything of a
// line, gives none. The stream's own end state is no test for that.

// Reads one line into an 80-character buffer: at most 79 characters are
// kept, the rest of a longer line is consumed. The line feed is consumed.
// It reads the area lists, whose texts go to the screen, the log and
// FAREAS.DAT: every control character, a tab among them, is read as a
// space.
bool getline(DosTextInput& stream, char* buffer);

// Growable text buffers: a heap block whose last byte is the end mark 26,
// made with new[] (dyn_alloc) and freed with delete[] by its owner.
// Lines longer than maxlinelength characters keep their first
// maxlinelength characters (the rest is consumed), so that hostile lists
// cannot make a buffer grow without bound.
inline constexpr std::size_t maxlinelength = 32000;
bool dyngetline(DosTextInput& stream, char** buffer);
// dyngetline for a reader that is done with a line before it reads the
// next: the line where the stream holds it, if it can, else read into the
// growable buffer; null where dyngetline gives false. `length` is the
// line's length up to its first NUL, as the C string functions see it;
// `plain` tells that the line holds no control character (a line that
// holds one may be said not to be plain all the same).
char* dynline(DosTextInput& stream, char** buffer, std::size_t* length, bool* plain);
void checklength(char** buffer);
// Makes a cleared block of `size` bytes with the end mark in its last byte.
char* dyn_alloc(std::size_t size);
// Frees the block, if any, and leaves the pointer null.
inline void dyn_free(char** buffer) {
    delete[] * buffer;
    *buffer = nullptr;
}
std::size_t dyn_sizeof(char** buffer);
// The same for a caller that knows the length of the text in the block.
std::size_t dyn_sizeof(char** buffer, std::size_t length);

// Bytes 0 to 31 and 127. None that a CD holds may reach the log, the
// screen or a Telegard file: a sysop's terminal or a caller's would act on
// them.
inline bool iscontrol(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }
// Turns every control character of the string into a space.
void blankcontrols(char* string);

void trimstr(char* string);
void truncate(char* string, int16_t length);
void removedot(char* string);
// The volume label of the drive (letter A to Z), "" when it has none.
std::string GetVolumeLabel(char drive);
// 64-bit, as every count of areas and files.
int64_t FileCount(const char* directory);
// The area's unique base name (at most 8 characters) into result (at least
// 9 bytes). False when no free name could be made: the caller drops the
// area.
bool MakeFileName(const char* path, char* result, farearec* area, genconfigstruct* config);
// Changes name until no such .FA file exists in falocation. False when
// every name it can make is taken.
bool checkfilename(char* name, genconfigstruct* config);
int16_t fileexist(const char* path);
// The current local time as ctime text without its line feed.
const char* currentdate();
