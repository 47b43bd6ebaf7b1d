#include "platform/dos/dosboxwords.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string_view>
#include <vector>

namespace {

using words = std::span<const std::string_view>;

// The sections of DOSBox 0.74, DOSBox Staging and DOSBox-X.
constexpr std::string_view sections[] = {
    "sdl",
    "dosbox",
    "render",
    "cpu",
    "mixer",
    "midi",
    "sblaster",
    "gus",
    "speaker",
    "joystick",
    "serial",
    "dos",
    "ipx",
    "autoexec",
    "composite",
    "voodoo",
    "capture",
    "mouse",
    "fluidsynth",
    "mt32",
    "imfc",
    "innovation",
    "reelmagic",
    "ethernet",
    "soundcanvas",
    "pcspeaker",
    "log",
    "video",
    "vsync",
    "pc98",
    "dosv",
    "keyboard",
    "ttf",
    "innova",
    "mapper",
    "parallel",
    "printer",
    "ne2000",
    "ethernet, pcap",
    "ethernet, slirp",
    "ide, primary",
    "ide, secondary",
    "ide, tertiary",
    "ide, quaternary",
    "ide, quinternary",
    "ide, sexternary",
    "ide, septernary",
    "ide, octernary",
    "fdc, primary",
    "4dos",
    "config",
    "glide",
    "pci",
};

// The commands of the three shells and of their Z: drives. Only mount and
// imgmount matter for the drives, so only they are offered as the likely
// word; the others are known so that they never draw a note.
constexpr std::string_view commands[] = {
    "mount",     "imgmount",  "boot",      "config",  "intro",    "keyb",     "loadfix",  "loadrom",  "mem",
    "mixer",     "rescan",    "ipxnet",    "cd",      "chdir",    "cls",      "copy",     "date",     "del",
    "erase",     "dir",       "echo",      "exit",    "goto",     "help",     "if",       "lh",       "loadhigh",
    "md",        "mkdir",     "path",      "pause",   "rd",       "rmdir",    "rem",      "ren",      "rename",
    "set",       "shift",     "subst",     "time",    "type",     "ver",      "vol",      "call",     "choice",
    "attrib",    "ctty",      "for",       "break",   "ls",       "autotype", "mousectl", "serial",   "more",
    "move",      "imgmake",   "imgswap",   "a20gate", "capmouse", "clip",     "country",  "debugbox", "dsxmenu",
    "flagsave",  "int2fdbg",  "mode",      "nmitest", "prinfo",   "resize",   "setcolor", "sendkey",  "vesamoed",
    "vhdmake",   "vfrcrate",  "label",     "xcopy",   "deltree",  "find",     "sort",     "tree",     "fc",
    "truename",  "cdromhack", "setver",    "showgui", "mountiso", "umount",   "biostest", "cputype",  "addkey",
    "hitanykey", "ne2000",    "dxcapture", "startup", "sndfont",  "ltrunc",   "dt",       "dx",       "mt",
    "loadfont",  "cfgtool",   "choose",    "cmd",     "command",  "edit",     "emsmagic", "format",   "ipx",
};
constexpr std::string_view drivecommands[] = {"mount", "imgmount"};

// The options of mount and imgmount in the three.
constexpr std::string_view options[] = {
    "t",       "label", "size",      "freesize", "u",          "ioctl", "ioctl_dx",   "ioctl_dio", "ioctl_mci",
    "noioctl", "aspi",  "usecd",     "cd",       "ro",         "pr",    "nocachedir", "z",         "q",
    "nl",      "o",     "ide",       "el",       "reservecyl", "chs",   "bootcd",     "boot",      "empty",
    "fs",      "fat",   "fatcopies", "spc",      "sectors",    "heads", "cylinders",  "rootdir",   "examples",
};

constexpr std::string_view types[] = {"dir", "floppy", "cdrom", "iso", "hdd", "ram", "overlay"};

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The edits (a letter added, dropped, changed, or two swapped) that make
// one word the other.
std::size_t edits(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

bool known(std::string_view word, words list) { return std::find(list.begin(), list.end(), word) != list.end(); }

// Within two letters, and within one for a word of three letters or
// fewer: shorter words are near too many others to tell.
std::string likely(const std::string& written, words list, words offered) {
    std::string word = lower(written);
    // Past this a word is no misspelling, and comparing it would cost.
    constexpr std::size_t longest = 40;
    if (word.size() < 3 || word.size() > longest || known(word, list)) return "";
    std::size_t allowed = word.size() <= 3 ? 1 : 2;
    for (std::string_view candidate : offered)
        if (candidate.size() >= 3 && edits(word, candidate) <= allowed) return std::string(candidate);
    return "";
}

}  // namespace

std::string dosbox_likely_section(const std::string& name) { return likely(name, sections, sections); }
std::string dosbox_likely_command(const std::string& name) { return likely(name, commands, drivecommands); }
std::string dosbox_likely_option(const std::string& name) { return likely(name, options, options); }
std::string dosbox_likely_type(const std::string& name) { return likely(name, types, types); }
