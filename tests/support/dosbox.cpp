/*
 * Asks a real DOSBox which DOS paths exist, and assembles a small DOS program that records how it
 * was called. A check writes a batch file and a configuration into a fresh temporary folder, hands
 * DOSBox the caller's commands followed by its own, and reads back what the batch file left in
 * OUT.TXT. That folder is mounted as Y: during the run, so it carries both the questions in and
 * the answers out.
 */
#include "support/dosbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dosboxrun.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

constexpr int dosboxseconds = 120;

const char* const indexstandin = R"(org 100h
        mov dx, record
        mov ax, 3D01h           ; open for writing
        int 21h
        jnc opened
        mov ah, 3Ch             ; or make it
        xor cx, cx
        mov dx, record
        int 21h
        jc done
opened: mov bx, ax
        mov ax, 4202h           ; to its end
        xor cx, cx
        xor dx, dx
        int 21h
        mov ah, 40h             ; the command tail
        xor ch, ch
        mov cl, [80h]
        mov dx, 81h
        int 21h
        mov ah, 40h
        mov cx, 2
        mov dx, lineend
        int 21h
        mov ah, 3Eh
        int 21h
done:   mov ax, 4C00h
        int 21h
record  db 'INDEXRUN.TXT', 0
lineend db 13, 10
)";

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

bool DosboxInstalled() { return !find_program("dosbox").empty(); }

// The source lies beside the program with .asm added, and its temporary stream closes at the end
// of the statement, so nasm finds it complete. The flat binary has no MZ header, so DOS loads it
// at 100h even under an .EXE name.
bool AssembleIndexStandIn(const fs::path& program) {
    fs::path source = program;
    source += ".asm";
    std::ofstream(source) << indexstandin;
    std::string command = "nasm -f bin -o " + Quoted(program) + " " + Quoted(source);
    bool made = std::system(command.c_str()) == 0;
    fs::remove(source);
    return made;
}

std::vector<std::string> ExistingInDosbox(const std::vector<std::string>& commands,
                                          const std::vector<std::string>& paths) {
    char pattern[] = "/tmp/pelmo-dosbox-check-XXXXXX";
    fs::path folder = ::mkdtemp(pattern);
    {
        std::ofstream batch(folder / "CHECK.BAT", std::ios::binary);
        for (const std::string& path : paths)
            batch << "IF EXIST " << path << " ECHO OK " << path << " >> Y:\\OUT.TXT\r\n";
    }
    std::ofstream(folder / "PELMO.CONF") << dosbox_configuration();
    std::vector<std::string> arguments = {"dosbox", "-conf", (folder / "PELMO.CONF").string(), "-noautoexec"};
    // The caller's mounts must come before CHECK.BAT, which looks at paths on them. EXIT comes
    // last, or DOSBox would wait at its prompt until the time limit.
    std::vector<std::string> all = commands;
    all.push_back("MOUNT Y \"" + folder.string() + "\"");
    all.push_back("CALL Y:\\CHECK.BAT");
    all.push_back("EXIT");
    for (const std::string& command : all) {
        arguments.push_back("-c");
        arguments.push_back(command);
    }
    process_run_bounded(find_program("dosbox"), arguments, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
                        dosboxseconds);
    std::ifstream in(folder / "OUT.TXT", std::ios::binary);
    std::vector<std::string> lines;
    // getline removes only the LF, and ECHO also writes the space before ">>", so "OK E:\A \r" is
    // trimmed to "OK E:\A".
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        lines.push_back(line);
    }
    fs::remove_all(folder);
    return lines;
}
