/*
 * Writes code page 437 bytes as UTF-8 or as plain ASCII, one byte at a time, depending on the
 * character set of the user's locale, which is asked for once per process.
 */
#include "platform/outputtext.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

#include "platform/cp437.h"

namespace {

bool LocaleIsUtf8() {
    static const bool utf8 = [] {
        // Copied, since a later setlocale call may overwrite the string returned here.
        std::string saved = std::setlocale(LC_CTYPE, nullptr);
        bool result = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        std::setlocale(LC_CTYPE, saved.c_str());
        return result;
    }();
    return utf8;
}

}  // namespace

std::string cp437_output_text(std::string_view text) {
    bool utf8 = LocaleIsUtf8();
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        if (utf8) cp437_append_utf8(out, code);
        else out += code >= 32 && code < 127 ? c : '?';
    }
    return out;
}
