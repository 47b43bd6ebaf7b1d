/*
 * Reads DOSBox configuration files and works out which host folder or disc image their [autoexec]
 * sections mount on which drive. The files come from an environment variable and are read in order
 * into one table, so a later line or file replaces what an earlier one said about a drive. A mount
 * or imgmount line is split into words, sorted into options and positional words, and turned into
 * a drive number with a mount, a note on why it cannot be used, or both. Other commands have no
 * effect on the drives, but likely misspellings of commands, options and sections are noted.
 */
#include "platform/dos/dosboxconf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/dos/dosboxwords.h"
#include "platform/plainfile.h"
#include "platform/text/dosname.h"

namespace {

// A DOS volume label has at most 11 characters.
constexpr std::size_t labellongest = 11;
// A note quotes no more of a line than this: a line of megabytes would
// otherwise be copied into every note, on the screen and into the log.
constexpr std::size_t quotedlongest = 80;

std::string cut(const std::string& text) {
    return text.size() <= quotedlongest ? text : text.substr(0, quotedlongest) + "...";
}

std::string quote_of(const std::string& text) { return "\"" + cut(text) + "\""; }

void add_note(std::string& notes, const std::string& note) { notes += (notes.empty() ? "" : "; ") + note; }

// A word near a known one is noted with the word likely meant.
void note_likely(std::string& notes, const std::string& written, const std::string& likely, const char* what) {
    // An empty `likely` means there is nothing to suggest, so callers can pass on the result of a
    // lookup without testing it.
    if (!likely.empty())
        add_note(notes, what + quote_of(written) + " is unknown to DOSBox; " + likely + " was likely meant");
}

std::string lower(std::string text) {
    // The cast matters: std::tolower is undefined for the negative values that bytes above 127
    // have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
}

// Words as DOSBox's shell splits a command line: at blanks, with text in
// double quotes kept together and the quotes dropped. False for a quote
// that is never closed.
bool split_words(const std::string& line, std::vector<std::string>& words) {
    // `inword` is kept apart from the word's text, so that "" in quotes counts as an empty word
    // while a run of blanks gives none. A line such as mount d "/my cd" -t cdrom gives five words,
    // the third being /my cd.
    std::string word;
    bool inword = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inword = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inword) words.push_back(word);
            word.clear();
            inword = false;
        } else {
            word += c;
            inword = true;
        }
    }
    // The last word is kept even when its quote is open, since read_autoexec_line() needs the
    // command's name before it decides whether the quote matters.
    if (inword) words.push_back(word);
    return !quoted;
}

// The command's own name, without the Z:\ folder, an @ or .COM.
std::string command_name(std::string word) {
    // The steps build on one another: "@Z:\MOUNT.COM" loses the @, then the folder, becomes lower
    // case and only then matches ".com", leaving "mount".
    if (!word.empty() && word[0] == '@') word.erase(0, 1);
    std::size_t slash = word.find_last_of("\\/");
    if (slash != std::string::npos) word.erase(0, slash + 1);
    word = lower(word);
    if (word.size() > 4 && word.substr(word.size() - 4) == ".com") word.resize(word.size() - 4);
    return word;
}

// Options of mount and imgmount that take the next word as their value;
// the others stand alone.
bool takes_value(const std::string& option) {
    static const std::set<std::string> valued = {"t", "label", "fs", "size", "freesize", "usecd", "ide"};
    return valued.count(option) != 0;
}

// The words after the command, sorted by sort_words(). An option that stands alone has an empty
// value, so has() is the way to ask for one such as -u.
struct command_words {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // name (lower case), value
    bool complete = true;                                      // every valued option had its value

    std::string option(const std::string& name) const {
        // The first of several equal options wins; "" stands for an absent option as well as for
        // an empty value.
        for (const auto& [key, value] : options)
            if (key == name) return value;
        return "";
    }
    bool has(const std::string& name) const {
        return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == name; });
    }
};

command_words sort_words(const std::vector<std::string>& words) {
    command_words sorted;
    // Starts at 1 because words[0] is the command. From "mount D /cd -T cdrom -u" come the
    // positional words D and /cd and the options t = cdrom and u.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is too short to be an option and counts as a positional word.
        if (word.size() < 2 || word[0] != '-') {
            sorted.positional.push_back(word);
            continue;
        }
        std::string name = lower(word.substr(1));
        std::string value;
        // The next word is taken as the value whatever it looks like, even with a leading dash.
        // With no word left, `complete` turns false and the value stays empty.
        if (takes_value(name)) {
            if (i + 1 == words.size())
                sorted.complete = false;
            else
                value = words[++i];
        }
        sorted.options.emplace_back(name, value);
    }
    return sorted;
}

// Accepts one letter with or without a colon: "d" and "D:" give 3. Anything else, such as "D:\" or
// an empty word, gives -1.
int drive_number(const std::string& word) {
    char letter = word.empty() ? 0 : dos_upcase(word[0]);
    bool drive = (word.size() == 1 || (word.size() == 2 && word[1] == ':')) && letter >= 'A' && letter <= 'Z';
    return drive ? letter - 'A' : -1;
}

// "~" and "~/..." lead to the home folder, as DOSBox expands them; a
// relative path is taken from the folder DOSBox starts in.
std::string host_path(const std::string& written, const path_base& base, bool& relative) {
    std::filesystem::path path = written;
    // Cutting off just the "~" keeps the slash, so "~/cd" is appended to the home folder as "/cd".
    // A form like "~name" is not expanded and counts as relative.
    if (written == "~" || written.rfind("~/", 0) == 0) path = base.home + written.substr(1);
    // Asked before the start folder is put in front, because the caller's note depends on how the
    // path was written.
    relative = path.is_relative();
    if (relative) path = std::filesystem::path(base.startfolder) / path;
    // Normalised as text alone, without looking at the disk: "../cd/" from /bbs/run becomes
    // /bbs/cd. The closing slash is dropped, except for the root "/".
    std::string normal = path.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

std::string drive_name(int drive) { return std::string(1, static_cast<char>('A' + drive)) + ":"; }

// The mount of the drive's first path, with a note when that path is
// relative: where it leads depends on where the BBS is started.
void take_path(const command_words& words, const path_base& base, mount_kind kind, const char* what,
               autoexec_line& result) {
    bool relative = false;
    dosbox_mount mount;
    // The caller has to make sure that a second positional word exists and that result.drive is a
    // valid drive.
    mount.path = host_path(words.positional[1], base, relative);
    mount.kind = kind;
    // A relative path is still mounted; the note only tells where it was taken to lead.
    if (relative)
        add_note(result.note, drive_name(result.drive) + " names the relative " + what + " " +
                                  quote_of(words.positional[1]) + ", taken as " + cut(mount.path) +
                                  " from the folder PELMO was started in");
    result.mount = mount;
}

// A label with control characters cannot be handed to DOSBox nor shown:
// it is left out, with a note.
void take_label(const std::string& label, autoexec_line& result) {
    // Compared as unsigned, so that accented letters above 127 are not mistaken for control
    // characters.
    bool control = std::any_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (control) {
        add_note(result.note,
                 "the -label of " + drive_name(result.drive) + " holds control characters and is not used");
        return;
    }
    // Needs result.mount, so take_path() has to run first.
    result.mount->label = dos_upper(label).substr(0, labellongest);
}

// Without -t, or with "dir", the mount is a plain folder; "cdrom" makes it a CD folder. In the
// other cases a note is left and no mount is set, which marks the drive as unusable.
void read_mount(const command_words& words, const path_base& base, autoexec_line& result) {
    std::string type = lower(words.option("t"));
    std::string where = drive_name(result.drive);
    if (type == "floppy") {
        add_note(result.note, where + " is a floppy drive, which holds no CD");
    } else if (!type.empty() && type != "dir" && type != "cdrom") {
        add_note(result.note, where + " is mounted as " + quote_of(type) + ", which PELMO does not read");
    } else if (words.positional.size() < 2) {
        add_note(result.note, where + " names no folder");
    } else {
        take_path(words, base, type == "cdrom" ? mount_kind::cdfolder : mount_kind::folder, "folder", result);
        take_label(words.option("label"), result);
    }
}

// The first image of a list is the drive's disc.
void read_imgmount(const command_words& words, const path_base& base, autoexec_line& result) {
    // The type is tested before the file system and the path, so the note names the first reason
    // the image cannot serve. A missing type is treated like a hard-disk image.
    std::string type = lower(words.option("t"));
    std::string where = drive_name(result.drive);
    if (type.empty() || type == "floppy" || type == "hdd")
        add_note(result.note, where + " is a floppy or hard-disk image, which holds no CD");
    else if (type != "iso" && type != "cdrom")
        add_note(result.note, where + " is mounted as " + quote_of(type) + ", which PELMO does not read");
    else if (lower(words.option("fs")) == "none")
        add_note(result.note, where + " is an image without a file system (-fs none)");
    else if (words.positional.size() < 2)
        add_note(result.note, where + " names no image");
    else
        take_path(words, base, mount_kind::image, "image", result);
}

// The first misspelt option or type of a line is noted: one is enough to
// point at the line, and a line of thousands would otherwise fill the log.
void note_misspelt_options(const command_words& words, std::string& notes) {
    for (const auto& [name, value] : words.options) {
        std::string option = dosbox_likely_option(name);
        std::string type = name == "t" ? dosbox_likely_type(value) : "";
        if (!option.empty()) note_likely(notes, "-" + name, "-" + option, "the option ");
        if (!type.empty()) note_likely(notes, value, type, "the type ");
        if (!option.empty() || !type.empty()) return;
    }
}

// The name of a section line, "[autoexec]" giving "autoexec".
std::string section_name(const std::string& text) {
    // The text has to begin with "[". Blanks inside the brackets are dropped, so "[ Dos ]" gives
    // "dos"; without a closing bracket the rest of the line is the name.
    std::size_t end = text.find(']');
    return lower(trimmed(text.substr(1, end == std::string::npos ? std::string::npos : end - 1)));
}

}  // namespace

// Three outcomes matter to the caller once the drive is known: a mount, perhaps with a note; no
// mount but a note with the reason; or neither, for a drive that was unmounted.
autoexec_line read_autoexec_line(const std::string& line, const path_base& base) {
    autoexec_line result;
    std::vector<std::string> words;
    bool closed = split_words(trimmed(line), words);
    if (words.empty()) return result;
    std::string command = command_name(words[0]);
    // Tested before the quote, so an open quote in some other command leaves no note about it.
    if (command != "mount" && command != "imgmount") {
        note_likely(result.note, command, dosbox_likely_command(command), "the command ");
        return result;
    }
    if (!closed) {
        add_note(result.note, "a quote is not closed");
        return result;
    }
    command_words sorted = sort_words(words);
    note_misspelt_options(sorted, result.note);
    if (sorted.positional.empty()) return result;  // a listing or a question, no drive
    result.drive = drive_number(sorted.positional[0]);
    if (result.drive < 0) {
        add_note(result.note, quote_of(sorted.positional[0]) + " is no drive letter");
        return result;
    }
    // Returns with the drive set and no mount, which makes read_dosbox_config() clear an earlier
    // mount. It comes before the checks for a value and a path, as unmounting needs neither.
    if (sorted.has("u")) return result;  // unmounted
    if (!sorted.complete) {
        add_note(result.note, "an option lacks its value");
        return result;
    }
    if (command == "mount")
        read_mount(sorted, base, result);
    else
        read_imgmount(sorted, base, result);
    return result;
}

void read_dosbox_config(std::istream& in, const std::string& name, const path_base& base, dosbox_drives& into) {
    // Starts as false for each file, so lines before the first section header are not taken as
    // commands.
    bool autoexec = false;
    std::string line;
    // Blank lines and comments are counted too, so the number in a note is the line's number in
    // the file.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string text = trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        std::string source = name + " line " + std::to_string(number);
        if (text[0] == '[') {
            autoexec = lower(text).rfind("[autoexec]", 0) == 0;
            std::string section = section_name(text);
            std::string likely = dosbox_likely_section(section);
            if (!likely.empty())
                into.notes.push_back(source + ": the section " + quote_of("[" + section + "]") +
                                     " is unknown to DOSBox; [" + likely + "] was likely meant");
            continue;
        }
        if (!autoexec) continue;
        autoexec_line read = read_autoexec_line(text, base);
        if (!read.note.empty()) into.notes.push_back(source + ": " + read.note);
        // Lines that name no drive, or one beyond the table, leave the table as it was.
        if (read.drive < 0 || read.drive >= static_cast<int>(into.drives.size())) continue;
        auto drive = static_cast<std::size_t>(read.drive);
        if (read.mount) read.mount->source = source;
        // The last line about a drive decides, even when it has no mount: "mount d /cd -t cdrom"
        // followed by "mount -u d" leaves drive D empty.
        into.drives[drive] = read.mount;
        into.unusable[drive] = read.mount ? "" : read.note;
    }
}

// Collects the names in lower case, so a caller compares with lower-case names; a section that
// occurs twice is there once. Lines without a closing bracket are passed over.
std::set<std::string> dosbox_config_sections(std::istream& in) {
    std::set<std::string> sections;
    std::string line;
    while (std::getline(in, line)) {
        std::string text = trimmed(line);
        std::size_t end = text.find(']');
        if (!text.empty() && text[0] == '[' && end != std::string::npos)
            sections.insert(lower(text.substr(1, end - 1)));
    }
    return sections;
}

std::vector<std::string> dosbox_config_files() {
    std::vector<std::string> files;
    const char* setting = std::getenv("PELMO_DOSBOX_CONF");
    if (setting == nullptr) return files;
    std::string list = setting;
    std::size_t from = 0;
    // Splits at colons and skips empty parts, so "a.conf::b.conf" gives two files. A path that
    // itself holds a colon cannot be given.
    while (from <= list.size()) {
        std::size_t end = std::min(list.find(':', from), list.size());
        if (end > from) files.push_back(list.substr(from, end - from));
        from = end + 1;
    }
    return files;
}

std::string dosbox_config_file_problem(const std::string& file) {
    std::string problem;
    struct stat status;
    // The file is opened merely to learn whether it can be and is closed at once;
    // read_dosbox_drives() opens it again for reading.
    int descriptor = open_plain_file(file.c_str(), status, &problem);
    if (descriptor >= 0) {
        ::close(descriptor);
        return "";
    }
    // The hint is added just for a missing file, as a leading ~ does not explain other failures.
    if (file.rfind("~", 0) == 0 && problem == std::strerror(ENOENT))
        problem += " (a ~ is not expanded here: write the whole path)";
    return problem;
}

std::string dosbox_config_problem() {
    // Stops at the first file with a problem, so one message is returned even if several files are
    // broken.
    for (const std::string& file : dosbox_config_files()) {
        std::string problem = dosbox_config_file_problem(file);
        if (!problem.empty()) return "PELMO_DOSBOX_CONF: " + file + ": " + problem;
    }
    return "";
}

dosbox_drives read_dosbox_drives(const path_base& base) {
    dosbox_drives drives;
    // The same `drives` goes through every file, so a later file overrides single drives and keeps
    // the rest. A file that cannot be read is noted and skipped, without hiding the others.
    for (const std::string& file : dosbox_config_files()) {
        std::string problem = dosbox_config_file_problem(file);
        std::ifstream in;
        if (problem.empty()) in.open(file);
        // The file can still fail to open after passing the check, and then there is no `problem`
        // text, so the note falls back on errno.
        if (!problem.empty() || !in) {
            drives.notes.push_back("the DOSBox configuration " + file +
                                   " cannot be read: " + (problem.empty() ? std::strerror(errno) : problem));
            continue;
        }
        read_dosbox_config(in, file, base, drives);
    }
    return drives;
}
