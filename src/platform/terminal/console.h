// Plain lines for a run without a screen: whether a standard stream is a
// terminal, and the text of the PC's character set (code page 437) in the
// character set the user's locale names, as a script or a terminal reads
// it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

bool console_is_terminal(std::FILE* stream);
// The CP437 text in the locale's character set (UTF-8 where LC_ALL,
// LC_CTYPE or LANG say so); a character the set lacks becomes "?", and a
// control character a space, so that nothing in it drives a terminal.
std::string console_text(std::string_view cp437);
