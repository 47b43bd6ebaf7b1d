// A listed file's entry as the import shapes it: the name in the
// 12-character form of fbname, and the description collected from the
// list's lines into a growable buffer (miscfunc) and wrapped into lines of
// at most 45 characters.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest line of a wrapped description.
inline constexpr std::size_t wrapwidth = 45;

// What separates words: a space, and any control character of a CD's
// text (a tab among them), which no .FAD may hold. The terminator is one.
inline bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 127; }

// Brings the name (room for 12 characters and the terminator) into the
// 12-character form: a shorter name's extension moves to the end and
// spaces fill the gap; every name is upper-cased.
void VerifyLength(char* name);
// Makes or grows the description buffer so that the text and a separating
// space fit; the text itself is not added.
void imptchecklength(char** buffer, const char* text);

// Adds the description part of `line` (from `column`, counted from 1),
// without the spaces around it, to the description. The line is left as it
// is and stays the caller's: one line buffer serves a whole list.
void GetDesc(const char* line, int16_t column, char** description);
// What a caller knows of its description block: the length of its text,
// and its capacity (0 while not known, as after code elsewhere may have
// replaced the block).
struct descblock {
    std::size_t length = 0;
    std::size_t capacity = 0;
};
// GetDesc for a caller that keeps what it knows of the block: the file list
// import does, as it goes, and the line's length it has as well. Finding the
// lengths and the capacity again for every line cost as much as the joining.
void AddDescPart(const char* line, std::size_t length, int16_t column, char** description, descblock& known);

// Wraps the description: its words single-spaced (a tab or another
// control character read as a space), a line break in place of each space
// after which the next word would pass the 45th column; a word longer than
// a line stands on a line of its own.
void ReformatDesc(char** buffer);
// The same, giving the shaped text's length.
std::size_t ShapeDesc(char** buffer);
// The same for a caller that knows the text's length.
std::size_t ShapeDesc(char** buffer, std::size_t length);
