#include "platform/terminal/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/cp437.h"

namespace {

// The locale's character set, asked without changing the process's own
// locale, which the DOS name rules rely on.
std::string AskedCharset() {
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
    std::string charset = ::nl_langinfo_l(CODESET, user);
    ::freelocale(user);
    return charset;
}

// The variables that choose the character set, as one text.
std::string LocaleVariables() {
    std::string chosen;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        chosen += value != nullptr ? std::string("=") + value : std::string();
        chosen += '\n';
    }
    return chosen;
}

// Asked again only when the variables change: loading the locale's data
// for every line cost an open, a map and a read of a file each time.
const std::string& LocaleCharset() {
    // Never asked yet: the variables' text is never empty.
    static std::string variables, charset;
    std::string now = LocaleVariables();
    if (now != variables) {
        variables = now;
        charset = AskedCharset();
    }
    return charset;
}

std::string AsUtf8(std::string_view cp437) {
    std::string utf8;
    for (unsigned char code : cp437) {
        if (code < 32 || code == 127)
            utf8 += ' ';
        else
            cp437_append_utf8(utf8, code);
    }
    return utf8;
}

// One character at a time, so that one the target lacks costs only itself.
std::string FromUtf8(const std::string& utf8, const std::string& charset) {
    iconv_t converter = ::iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) converter = static_cast<iconv_t>(nullptr);
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 1;
        while (at + length < utf8.size() && (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80) ++length;
        if (length == 1 && static_cast<unsigned char>(utf8[at]) < 0x80) {
            out += utf8[at++];
            continue;
        }
        char input[8] = {}, output[16] = {};
        std::memcpy(input, utf8.data() + at, length);
        char* in = input;
        char* result = output;
        std::size_t inleft = length, outleft = sizeof output;
        bool converted =
            converter != nullptr && ::iconv(converter, &in, &inleft, &result, &outleft) != static_cast<std::size_t>(-1);
        out += converted ? std::string(output, static_cast<std::size_t>(result - output)) : std::string("?");
        at += length;
    }
    if (converter != nullptr) ::iconv_close(converter);
    return out;
}

}  // namespace

bool console_is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

std::string console_text(std::string_view cp437) {
    // Printable ASCII, as most lines of a run are, reads the same in every
    // character set the conversion knows: it is given back as it is.
    if (std::all_of(cp437.begin(), cp437.end(), [](unsigned char c) { return c >= 32 && c < 127; }))
        return std::string(cp437);
    std::string utf8 = AsUtf8(cp437);
    const std::string& charset = LocaleCharset();
    if (charset == "UTF-8") return utf8;
    return FromUtf8(utf8, charset);
}
