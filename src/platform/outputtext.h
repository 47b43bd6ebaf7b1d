// Text of Telegard's files (code page 437) as plain output lines.
#pragma once

#include <string>
#include <string_view>

// The text in the character set of the user's locale: UTF-8 glyphs where
// the locale is UTF-8, otherwise printable ASCII with "?" for the rest.
// Control codes never pass through as themselves (they become their
// glyphs, or "?"), so that a damaged or hostile record cannot send escape
// sequences to the user's terminal.
std::string cp437_output_text(std::string_view text);
