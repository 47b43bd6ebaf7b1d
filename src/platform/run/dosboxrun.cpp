#include "platform/run/dosboxrun.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/terminal/terminal.h"
#include "platform/text/dosname.h"

namespace {

bool safe_for_dosbox(const std::string& text) {
    for (char c : text)
        if (c == '"' || c == '%' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

std::string mount_command(const drive_mount& mount) {
    std::string letter(1, static_cast<char>('A' + mount.drive));
    if (mount.kind == mount_kind::image) return "IMGMOUNT " + letter + " " + in_quotes(mount.hostpath) + " -t iso";
    std::string command = "MOUNT " + letter + " " + in_quotes(mount.hostpath);
    if (mount.kind == mount_kind::cdfolder) command += " -t cdrom";
    if (!mount.label.empty()) command += " -label " + in_quotes(mount.label);
    return command;
}

// "C:\TG\" becomes "C:" and "CD \TG"; the root stays "CD \". DOSBox's CD
// takes no quotes, and a DOS path holds no blanks.
std::vector<std::string> change_to(const std::string& dosfolder) {
    std::string folder = dosfolder.size() > 2 ? dosfolder.substr(2) : "\\";
    if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
    return {dosfolder.substr(0, 2), "CD " + folder};
}

constexpr char batchname[] = "PELMO.BAT";

// The last letter that the job mounts no drive on; Z: is DOSBox's own.
char free_drive_letter(const dosbox_job& job) {
    for (char letter = 'Y'; letter > 'C'; --letter) {
        bool taken = false;
        for (const drive_mount& mount : job.mounts) taken = taken || 'A' + mount.drive == letter;
        if (!taken) return letter;
    }
    return '\0';
}

bool write_batch_file(const std::string& path, const std::vector<std::string>& commands) {
    std::ofstream batch(path, std::ios::binary);
    for (const std::string& command : commands) batch << command << "\r\n";
    return static_cast<bool>(batch.flush());
}

// A folder of its own for the configuration and batch files, removed with them.
class scratch_folder {
public:
    scratch_folder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/pelmo-dosbox-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
    }
    ~scratch_folder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;
    std::string folder;
};

}  // namespace

std::vector<std::string> dosbox_left_out(const dosbox_job& job) {
    std::vector<std::string> notes;
    for (const drive_mount& mount : job.mounts)
        if (!safe_for_dosbox(mount.hostpath))
            notes.push_back("Drive " + std::string(1, static_cast<char>('A' + mount.drive)) +
                            ": is left out of DOSBox's mounts: its path cannot be handed to DOSBox whole (a double "
                            "quote, a percent sign or a control character)");
    return notes;
}

bool dosbox_commands(const dosbox_job& job, std::vector<std::string>& commands, std::string& refused) {
    commands.clear();
    bool ownleftout = false;
    for (drive_mount mount : job.mounts) {
        // Only the drive that cannot be mounted is left out: the indexer
        // still runs when its own drive is fine.
        if (!safe_for_dosbox(mount.hostpath)) {
            if (job.dosfolder.size() >= 2 && dos_upcase(job.dosfolder[0]) == 'A' + mount.drive) {
                refused = mount.hostpath;
                ownleftout = true;
            }
            continue;
        }
        if (!safe_for_dosbox(mount.label)) mount.label.clear();
        commands.push_back(mount_command(mount));
    }
    if (ownleftout) return false;
    if (!safe_for_dosbox(job.dosfolder) || job.dosfolder.find(' ') != std::string::npos || job.dosfolder.size() < 2 ||
        job.dosfolder[1] != ':') {
        refused = job.dosfolder;
        return false;
    }
    for (const std::string& command : change_to(job.dosfolder)) commands.push_back(command);
    for (const std::string& command : job.commands) commands.push_back(command);
    commands.push_back("EXIT");
    return true;
}

std::string dosbox_configuration(dos_naming emulator) {
    // Devices only DOSBox-X has, each off: a BBS's printer, dongle or
    // network card stays the running BBS's own.
    std::string dosboxx = emulator == dos_naming::dosbox_x
                              ? "[serial]\nserial5=disabled\nserial6=disabled\nserial7=disabled\nserial8=disabled\n"
                                "serial9=disabled\n"
                                "[parallel]\nparallel1=disabled\nparallel2=disabled\nparallel3=disabled\n"
                                "parallel4=disabled\nparallel5=disabled\nparallel6=disabled\nparallel7=disabled\n"
                                "parallel8=disabled\nparallel9=disabled\ndongle=false\n"
                                "[printer]\nprinter=false\n"
                                "[ne2000]\nne2000=false\nbackend=none\n"
                              : "";
    return "[sdl]\nfullscreen=false\nautolock=false\nwaitonerror=false\n"
           "[dosbox]\nmemsize=16\n"
           "[render]\nframeskip=10\n"
           "[cpu]\ncore=auto\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[midi]\nmpu401=none\nmididevice=none\n"
           "[sblaster]\nsbtype=none\n"
           "[gus]\ngus=false\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[joystick]\njoysticktype=none\n"
           "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
           "[ipx]\nipx=false\n" +
           dosboxx + "[autoexec]\n";
}

const char* dosbox_name() { return dos_emulator_name(); }

std::string dosbox_program() {
    const char* setting = std::getenv("PELMO_DOSBOX");
    if (setting != nullptr && *setting != '\0') return find_program(setting);
    return find_program(dos_naming_rule() == dos_naming::dosbox_x ? "dosbox-x" : "dosbox");
}

process_outcome dosbox_run(const dosbox_job& job, int seconds, std::string& problem) {
    std::vector<std::string> commands;
    std::string refused;
    if (!dosbox_commands(job, commands, refused)) {
        problem = "the path \"" + refused + "\" cannot be given to " + dosbox_name() +
                  " whole (a double quote, a percent sign or a line end)";
        return {};
    }
    std::string program = dosbox_program();
    if (program.empty()) {
        problem = std::string(dosbox_name()) + " cannot be found: install it or set PELMO_DOSBOX to its path";
        return {};
    }
    scratch_folder scratch;
    std::string configuration = scratch.folder + "/pelmo-dosbox.conf";
    if (scratch.folder.empty() || !(std::ofstream(configuration) << dosbox_configuration())) {
        problem = "no folder for DOSBox's configuration can be made";
        return {};
    }
    // DOSBox runs no more than eleven -c commands and drops the rest
    // without a word (the EXIT among them, and then it never ends), so the
    // job goes into a batch file on a drive of its own, and -c only starts it.
    char letter = free_drive_letter(job);
    if (letter == '\0' || !safe_for_dosbox(scratch.folder) ||
        !write_batch_file(scratch.folder + "/" + batchname, commands)) {
        problem = "no drive letter or folder is free for DOSBox's batch file";
        return {};
    }
    std::vector<std::string> arguments = {
        program,       "-conf",
        configuration, "-noautoexec",
        "-c",          std::string("MOUNT ") + letter + " " + in_quotes(scratch.folder),
        "-c",          std::string(1, letter) + ":\\" + batchname,
        "-c",          "EXIT"};
    // The screen is done with by now; the shell gets its terminal back
    // while DOSBox runs out of sight.
    if (terminal_active()) terminal_shutdown();
    return process_run_bounded(program, arguments, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                               seconds);
}
