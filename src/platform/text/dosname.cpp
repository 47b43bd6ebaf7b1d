#include "platform/text/dosname.h"

#include <algorithm>
#include <cstring>

#include "platform/text/cp437.h"

namespace {

dos_naming chosen = dos_naming::dosbox;

}  // namespace

dos_naming dos_naming_rule() { return chosen; }
void set_dos_naming_rule(dos_naming rule) { chosen = rule; }
const char* dos_naming_word(dos_naming rule) { return rule == dos_naming::dosbox_x ? "dosbox-x" : "dosbox"; }
const char* dos_emulator_name(dos_naming rule) { return rule == dos_naming::dosbox_x ? "DOSBox-X" : "DOSBox"; }

std::string dos_upper(std::string text) {
    dos_upcase(text.data(), text.size());
    return text;
}

char dos_switch_letter(std::string_view word) {
    if (word.size() != 2 || (word[0] != '/' && word[0] != '-')) return 0;
    return dos_upcase(word[1]);
}

namespace {

// The characters by a table: the import asks whether DOS opens the name of
// every file a list names.
struct character_table {
    bool valid[256] = {};     // in a name this program makes
    bool opens[256] = {};     // in a name DOS opens inside DOSBox
    bool opensx[256] = {};    // in a name DOS opens inside DOSBox-X
    bool replaced[256] = {};  // an "_" in DOSBox-X's alias
    constexpr character_table() {
        for (int c = 0; c < 256; ++c)
            valid[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        for (const char* c = "!#$%&'()-@^_`{}~"; *c != 0; ++c) valid[static_cast<unsigned char>(*c)] = true;
        for (int c = 0; c < 256; ++c) {
            opens[c] = valid[c];
            opensx[c] = valid[c] || c >= 128;
            replaced[c] = c <= ' ' || c == 127;
        }
        opens[static_cast<unsigned char>('+')] = true;
        for (const char* c = "\"+=,;:<>[]|\\?*"; *c != 0; ++c) replaced[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr character_table characters;

// The length of the part before the first dot.
std::size_t base_length(std::string_view name) { return std::min(name.find('.'), name.size()); }

// DOSBox shows "NAME." as "NAME"; "." and ".." stay.
void remove_trailing_dot(std::string& name) {
    if (name.empty() || name.back() != '.' || name == "." || name == "..") return;
    name.pop_back();
}

}  // namespace

void dos_upcase(char* text, std::size_t length) {
    if (length < 8) {
        for (std::size_t at = 0; at < length; ++at) text[at] = dos_upcase(text[at]);
        return;
    }
    // The last word overlaps the one before it where the length is not a
    // multiple of eight: a capital stays a capital.
    auto upcase_at = [text](std::size_t at) {
        uint64_t word;
        std::memcpy(&word, text + at, sizeof word);
        word = dos_upcase_word(word);
        std::memcpy(text + at, &word, sizeof word);
    };
    for (std::size_t at = 0; at + 8 < length; at += 8) upcase_at(at);
    upcase_at(length - 8);
}

bool dos_valid_name_character(char c) { return characters.valid[static_cast<unsigned char>(c)]; }

namespace {

// Up to 8 characters, optionally a dot and up to 3 more, every one of them
// in the table. One pass: the first dot splits the name, and any other
// character, a second dot among them, must be in the table.
bool is_83_name(std::string_view name, const bool (&allowed)[256]) {
    std::size_t dot = name.size();
    for (std::size_t at = 0; at < name.size(); ++at) {
        auto c = static_cast<unsigned char>(name[at]);
        if (c == '.' && dot == name.size())
            dot = at;
        else if (!allowed[c])
            return false;
    }
    std::size_t extension = dot < name.size() ? name.size() - dot - 1 : 0;
    return dot > 0 && dot <= 8 && (dot == name.size() || (extension > 0 && extension <= 3));
}

// DOSBox-X's test: every character not replaced in an alias, one dot at
// most, a name part of 1 to 8 and an extension of up to 3.
bool is_dosbox_x_83_name(std::string_view name) {
    std::size_t dot = name.find('.');
    if (dot == 0 || (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos)) return false;
    for (char c : name)
        if (characters.replaced[static_cast<unsigned char>(c)]) return false;
    return base_length(name) <= 8 && (dot == std::string_view::npos || name.size() - dot <= 4);
}

// One character of UTF-8 from `at`, moving `at` past it; false for bytes
// that are no UTF-8.
bool next_utf8(std::string_view text, std::size_t& at, char32_t& glyph) {
    auto lead = static_cast<unsigned char>(text[at++]);
    int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || at + static_cast<std::size_t>(more) > text.size()) return false;
    glyph = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        auto next = static_cast<unsigned char>(text[at++]);
        if ((next & 0xC0) != 0x80) return false;
        glyph = (glyph << 6) | (next & 0x3F);
    }
    return more == 0 || glyph >= 0x80;
}

}  // namespace

bool dos_name_opens(std::string_view name, dos_naming rule) {
    return is_83_name(name, rule == dos_naming::dosbox_x ? characters.opensx : characters.opens);
}

bool dos_name_opens_as_given(std::string_view name) {
    if (!dos_name_opens(name)) return false;
    if (dos_naming_rule() == dos_naming::dosbox) return true;
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

bool dos_device_name(std::string_view name) {
    std::string_view stem = name.substr(0, name.find('.'));
    // No device's name is shorter than three letters or longer than six:
    // most names are told apart without an upper-case copy.
    if (stem.size() < 3 || stem.size() > 6) return false;
    std::string base = dos_upper(std::string(stem));
    static constexpr std::string_view plain[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (std::string_view device : plain)
        if (base == device) return true;
    bool numbered = base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0);
    return numbered && base[3] >= '1' && base[3] <= '9';
}

bool dos_name_written(std::string_view name) { return dos_name_opens(name) && !dos_device_name(name); }

bool dos_name_needs_alias(std::string_view hostname, dos_naming rule) {
    if (rule == dos_naming::dosbox_x) return !is_dosbox_x_83_name(hostname);
    if (hostname.find(' ') != std::string_view::npos) return true;
    std::size_t dot = hostname.find('.');
    if (dot != std::string_view::npos && hostname.size() - dot > 4) return true;
    return base_length(hostname) > 8;
}

bool dos_host_name_read(std::string_view hostname, dos_naming rule, std::string& read) {
    read.assign(hostname);
    if (rule == dos_naming::dosbox) return true;
    read.clear();
    for (std::size_t at = 0; at < hostname.size();) {
        char32_t glyph = 0;
        unsigned char code = 0;
        if (!next_utf8(hostname, at, glyph) || !cp437_code(glyph, &code)) return false;
        read += static_cast<char>(code);
    }
    return true;
}

std::string dos_cut_name(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string cut(name.substr(0, std::min<std::size_t>(base_length(name), 8)));
    if (dot == std::string_view::npos || dot + 1 == name.size()) return cut;
    return cut + "." + std::string(name.substr(dot + 1, 3));
}

namespace {

// DOSBox counts an alias's number on from the last alias (in the order of
// the alias texts) that starts as this name does: the name's first
// characters up to the alias's "~", and, where the alias leaves room
// before its number, as many more as the name's first 8 fill.
bool dos_alias_counts_for(const std::string& name, const std::string& alias) {
    std::size_t tilde = alias.find('~');
    if (tilde == std::string::npos) return name == alias;
    std::size_t compared = tilde;
    std::size_t numbersize = std::min(alias.find('.', tilde), alias.size()) - tilde;
    std::size_t namelength = std::min<std::size_t>(base_length(name), 8);
    if (namelength > compared + numbersize) compared = namelength - numbersize;
    return std::strncmp(name.c_str(), alias.c_str(), compared) == 0;
}

}  // namespace

std::size_t dos_alias_numbering::number_for(const std::string& name) const {
    const std::string* last = nullptr;
    std::size_t found = 0;
    // An alias that counts has the name's first characters in front of its
    // first "~": look only among the aliases that begin so.
    for (std::size_t length = 0; length <= std::min<std::size_t>(name.size(), 8); ++length) {
        if (length > 0 && name[length - 1] == '~') break;
        std::string start = name.substr(0, length) + "~";
        auto from = aliases.lower_bound(start);
        auto to = aliases.lower_bound(name.substr(0, length) + static_cast<char>('~' + 1));
        for (auto at = to; at != from;) {
            --at;
            if (!dos_alias_counts_for(name, at->first)) continue;
            if (last == nullptr || *last < at->first) {
                last = &at->first;
                found = at->second;
            }
            break;
        }
    }
    return found + 1;
}

std::string dos_alias_numbering::alias_for(std::string_view hostname) {
    std::string name;
    bool x = rule == dos_naming::dosbox_x;
    for (char c : hostname)
        if (c != ' ') name += x && characters.replaced[static_cast<unsigned char>(c)] ? '_' : dos_upcase(c);
    std::size_t dot = name.find('.');
    // DOSBox drops the leading dots of a name whose extension is too long;
    // DOSBox-X those of every name it aliases.
    if (dot != std::string::npos && (x || name.size() - dot > 4)) {
        name.erase(0, std::min(name.find_first_not_of('.'), name.size()));
        dot = name.find('.');
    }
    std::size_t length = std::min(dot, name.size());
    std::size_t number = number_for(name);
    std::string digits = std::to_string(number);
    std::size_t copied = length + digits.size() + 1 > 8 ? 8 - std::min<std::size_t>(digits.size() + 1, 8) : length;
    std::string alias = name.substr(0, copied) + "~" + digits;
    if (dot != std::string::npos) alias += name.substr(name.rfind('.'), 4);
    if (alias.size() > 12) alias.resize(12);
    remove_trailing_dot(alias);
    aliases[alias] = number;
    return alias;
}

bool dos_alias_numbering::gave(std::string_view name) const { return aliases.find(name) != aliases.end(); }

std::string dos_alias_numbering::shown(std::string_view hostname, bool taken) {
    if (dos_name_needs_alias(hostname, rule)) return alias_for(hostname);
    std::string plain = dos_upper(std::string(hostname));
    remove_trailing_dot(plain);
    if ((taken && rule == dos_naming::dosbox) || gave(plain)) return alias_for(hostname);
    return plain;
}
