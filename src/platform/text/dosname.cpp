#include "platform/text/dosname.h"

#include <algorithm>
#include <cstring>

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
    bool valid[256] = {};  // in a name this program makes
    bool opens[256] = {};  // in a name DOS opens
    constexpr character_table() {
        for (int c = 0; c < 256; ++c)
            valid[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        for (const char* c = "!#$%&'()-@^_`{}~"; *c != 0; ++c) valid[static_cast<unsigned char>(*c)] = true;
        for (int c = 0; c < 256; ++c) opens[c] = valid[c];
        opens[static_cast<unsigned char>('+')] = true;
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

bool dos_name_opens(std::string_view name) {
    // One pass: the first dot splits the name, and any other character,
    // a second dot among them, must be one DOS opens.
    std::size_t dot = name.size();
    for (std::size_t at = 0; at < name.size(); ++at) {
        auto c = static_cast<unsigned char>(name[at]);
        if (c == '.' && dot == name.size())
            dot = at;
        else if (!characters.opens[c])
            return false;
    }
    std::size_t extension = dot < name.size() ? name.size() - dot - 1 : 0;
    return dot > 0 && dot <= 8 && (dot == name.size() || (extension > 0 && extension <= 3));
}

bool dos_device_name(std::string_view name) {
    std::string base = dos_upper(std::string(name.substr(0, name.find('.'))));
    static constexpr std::string_view plain[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$"};
    for (std::string_view device : plain)
        if (base == device) return true;
    bool numbered = base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0);
    return numbered && base[3] >= '1' && base[3] <= '9';
}

bool dos_name_written(std::string_view name) { return dos_name_opens(name) && !dos_device_name(name); }

bool dos_name_needs_alias(std::string_view hostname) {
    if (hostname.find(' ') != std::string_view::npos) return true;
    std::size_t dot = hostname.find('.');
    if (dot != std::string_view::npos && hostname.size() - dot > 4) return true;
    return base_length(hostname) > 8;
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
    for (char c : hostname)
        if (c != ' ') name += dos_upcase(c);
    std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.size() - dot > 4) {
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
    if (dos_name_needs_alias(hostname)) return alias_for(hostname);
    std::string plain = dos_upper(std::string(hostname));
    remove_trailing_dot(plain);
    if (taken || gave(plain)) return alias_for(hostname);
    return plain;
}
