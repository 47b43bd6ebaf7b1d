// Code page 437, the character set of the PC's text screen, in Unicode.
#pragma once

#include "platform/internal.h"

#include <string>

// The glyph the PC shows for a character code: 0 as a space, 1 to 31 and
// 127 as their pictures (smileys, arrows, card suits), 128 to 255 as the
// accented, box and block characters.
char32_t cp437_glyph(unsigned char code);

// The code of a typed character: ASCII as itself, a character of the upper
// half by its code 128 to 255. Returns false for anything else (the
// pictures of 1 to 31 are screen glyphs, not typable characters).
bool cp437_code(char32_t glyph, unsigned char* code);

// Appends the UTF-8 form of the code's glyph.
void cp437_append_utf8(std::string& out, unsigned char code);
