// Descriptions written on today's systems arrive in UTF-8; Telegard shows
// code page 437. A fixed table, the same in every locale, brings the
// characters over: those CP437 has to their codes 128 to 255, a Latin
// letter with a mark CP437 lacks to its base letter, common punctuation
// to ASCII, anything else to "?". No character ever becomes a code below
// 32 or 127: Telegard reads some of those as line ends.
#pragma once

#include <cstddef>
#include <string>

// How much of a text file tells how it is to be read.
inline constexpr std::size_t encodingsample = 65536;

// Whether bytes are UTF-8 holding at least one sequence of more than one
// byte. A sample that is only the start of a text (`whole` false) may end
// inside a sequence.
bool is_multibyte_utf8(const char* data, std::size_t length, bool whole);

// Whether a text whose first bytes (up to encodingsample) are given is to
// be read as UTF-8: as the bytes say, unless PELMO_LIST_ENCODING is
// "cp437" (never) or "utf-8" (always).
bool read_as_utf8(const char* sample, std::size_t length, bool whole);

// Converts UTF-8 to CP437 in place and returns the new length, which is
// never more than the old one. Bytes that are no valid UTF-8 are kept as
// the CP437 codes they are; ASCII stays as it is.
std::size_t utf8_to_cp437(char* text, std::size_t length);
void utf8_to_cp437(char* text);  // a NUL-terminated text
void utf8_to_cp437(std::string& text);
