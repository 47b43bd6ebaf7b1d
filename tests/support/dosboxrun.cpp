/*
 * Runs DOS commands in a real DOSBox through the shell and hands back what they leave in a file.
 * RunInDosbox lays out a scratch folder with a batch file, starts dosbox on it and reads OUT.TXT
 * before the folder goes away. AssembleIndexStandIn has nasm turn the assembly text below into a
 * program. Paths and the mount command stand between single quotes in the shell commands, so they
 * must hold no single quote.
 */
#include "support/dosboxrun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// DOS loads this flat program at offset 100h, with the length of the command tail at 80h and its
// text from 81h. A tail of 3 bytes thus adds 5 to the file, CR LF included.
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

}  // namespace

std::string RunInDosbox(const std::string& mount, const std::vector<std::string>& batch) {
    // The process id keeps test processes apart; calls within one process share the folder and
    // must not overlap.
    fs::path root = fs::temp_directory_path() / ("pelmo-dosbox-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c");
    fs::create_directories(root / "home");
    {
        std::ofstream script(root / "c" / "T.BAT", std::ios::binary);
        for (const std::string& line : batch) script << line << "\r\n";
    }
    // DOSBox keeps its configuration below HOME: a scratch one, so that
    // neither the sysop's settings nor an autoexec take part.
    std::string command = "HOME='" + (root / "home").string() +
                          "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 60 dosbox -noconsole "
                          "-noautoexec -c 'mount c \"" +
                          (root / "c").string() + "\"' -c '" + mount + "' -c 'call c:\\t.bat' -c exit >/dev/null 2>&1";
    int status = std::system(command.c_str());
    (void)status;  // what counts is what the batch file wrote
    std::ifstream in(root / "c" / "OUT.TXT", std::ios::binary);
    // A missing OUT.TXT leaves the stream failed, so both iterators are equal and the result is
    // "".
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(root);
    return out;
}

bool DosboxInstalled() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

bool AssembleIndexStandIn(const fs::path& program) {
    // Appends to the whole name: INDEX.EXE is assembled from INDEX.EXE.asm beside it.
    fs::path source = program;
    source += ".asm";
    std::ofstream(source) << indexstandin;
    std::string command = "nasm -f bin -o '" + program.string() + "' '" + source.string() + "'";
    bool made = std::system(command.c_str()) == 0;
    fs::remove(source);
    return made;
}
