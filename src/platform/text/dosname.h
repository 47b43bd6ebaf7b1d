// The text room (platform/text): pure rules about text and names, with no
// I/O and no state of the system: code page 437 (cp437), UTF-8 brought to
// it (utf8to437) and the DOS name rules below. It uses nothing but the
// standard library; every other room may use it.
//
// The rules of DOS file names as a DOS program inside DOSBox meets them:
// which characters a name may hold, which names a program can open, how
// DOS cuts a longer name to 8.3 before it looks, and which short alias
// DOSBox shows for a host name that DOS could not hold. DOSBox 0.74 (and
// DOSBox Staging) and DOSBox-X differ in the last two, so both rules stand
// here side by side, and the run follows the one of the emulator the BBS
// runs in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// DOS upper case: the letters a to z become capitals, every other byte
// stays as it is (names, paths and typed settings alike).
inline char dos_upcase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The same for eight bytes at once, each byte of the word on its own.
inline uint64_t dos_upcase_word(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101u;
    uint64_t low = word & (ones * 0x7F);
    // Bit 7 of each byte: from 'a' on, past 'z', and below 0x80 to begin with.
    uint64_t froma = low + ones * (0x80 - 'a');
    uint64_t pastz = low + ones * (0x80 - 'z' - 1);
    uint64_t letters = froma & ~pastz & ~word & (ones * 0x80);
    return word - (letters >> 2);
}
// The first `length` bytes of the text, eight at a step.
void dos_upcase(char* text, std::size_t length);
inline void dos_upcase(char* text) { dos_upcase(text, std::char_traits<char>::length(text)); }
std::string dos_upper(std::string text);

// The letter of a one-letter switch or option, upper-cased, written with
// "/" or with "-" as DOS programs commonly took both ("/a", "-A"); 0 for
// any other word.
char dos_switch_letter(std::string_view word);

// The two ways the emulators show host names to DOS. DOSBox 0.74 and
// DOSBox Staging alias only names too long for 8.3 or holding a space, and
// show every other name as it is, even one DOS cannot open. DOSBox-X
// aliases every name that is no valid 8.3 name (a second dot, an empty
// name part, a space or one of " + = , ; : < > [ ] | \ ? *), each such
// character an "_" in the alias, and shows UTF-8 host names in code page
// 437, hiding those it cannot convert.
enum class dos_naming { dosbox, dosbox_x };

// The rule the whole run follows: chosen once at start-up, before any
// folder is listed; DOSBox's until then.
dos_naming dos_naming_rule();
void set_dos_naming_rule(dos_naming rule);
// "dosbox" or "dosbox-x", as PELMO_DOS_EMULATOR spells them.
const char* dos_naming_word(dos_naming rule);
// The emulator as messages name it: "DOSBox" or "DOSBox-X"; the run's own
// without an argument.
const char* dos_emulator_name(dos_naming rule = dos_naming_rule());

// Whether the character may stand in a name this program makes (a .FA
// base name, a typed setting): letters, digits and
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ (the dot only separates the extension).
bool dos_valid_name_character(char c);

// Whether a DOS program can open a file or folder of this name (one path
// component, either case): up to 8 characters, optionally a dot and up to
// 3 more, each one a valid name character. DOSBox opens "+" too; DOSBox-X
// instead opens the letters of code page 437 (bytes from 128 up). Both
// refuse the rest (a second dot, a space, , ; = [ ] ").
bool dos_name_opens(std::string_view name, dos_naming rule);
inline bool dos_name_opens(std::string_view name) { return dos_name_opens(name, dos_naming_rule()); }

// Whether the name is one of DOS's devices, whatever its case and with or
// without an extension: CON, PRN, AUX, NUL, CLOCK$, COM1 to COM9, LPT1 to
// LPT9. DOS opens the device, not a file, for such a name (AUX.ZIP opens
// the serial port).
bool dos_device_name(std::string_view name);

// Whether PELMO's name rules would write this name into a file record: a
// name DOS opens (dos_name_opens) that is no device. The rule is that of
// the emulator the BBS runs in (dos_naming_rule).
bool dos_name_written(std::string_view name);

// Whether a name DOS opens names a file as it stands: any such name for
// DOSBox; for DOSBox-X one of ASCII alone, since a name with bytes from
// 128 up may be a host's UTF-8 that DOSBox-X shows in code page 437.
bool dos_name_opens_as_given(std::string_view name);

// Whether the emulator shows a host name by a short alias. DOSBox: the name
// holds a space, its part before the first dot is longer than 8 or its
// part after the first dot is longer than 3. DOSBox-X: the name (in code
// page 437) is no valid 8.3 name.
bool dos_name_needs_alias(std::string_view hostname, dos_naming rule);
inline bool dos_name_needs_alias(std::string_view hostname) {
    return dos_name_needs_alias(hostname, dos_naming_rule());
}

// The host name as the emulator reads it before it names the entry: as it
// is for DOSBox; for DOSBox-X its UTF-8 brought to code page 437, false
// (the entry is hidden) when a character has no place there.
bool dos_host_name_read(std::string_view hostname, dos_naming rule, std::string& read);

// The name as DOS cuts it before it looks it up: the part before the first
// dot to 8 characters, the part after it to 3 (WIN95_UTILITIES to
// WIN95_UT, readme_first.text to readme_f.tex).
std::string dos_cut_name(std::string_view name);

// The names DOSBox shows for one host folder's entries, given in the order
// the host lists them (readdir's order), as DOSBox numbers its aliases:
// README~1.TXT, README~2.TXT, UTILIT~1, the number counted per prefix.
// A name that needs no alias is shown upper-cased, unless an alias given
// before is that very name; then it gets an alias of its own.
class dos_alias_numbering {
public:
    explicit dos_alias_numbering(dos_naming naming = dos_naming_rule()) : rule(naming) {}
    // The name shown for the next entry (for DOSBox-X, its name as
    // dos_host_name_read gives it). `taken` tells whether an earlier
    // entry of the folder is shown under this name's upper-case form (a
    // host that tells case apart may hold readme.txt and README.TXT);
    // DOSBox-X then shows both by that one name.
    std::string shown(std::string_view hostname, bool taken = false);
    // Whether an alias given so far is `name` (upper case).
    bool gave(std::string_view name) const;

private:
    std::string alias_for(std::string_view hostname);
    std::size_t number_for(const std::string& name) const;

    dos_naming rule;
    std::map<std::string, std::size_t, std::less<>> aliases;  // alias -> its number
};
