#include "support/dosboxrun.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string RunInDosbox(const std::string& mount, const std::vector<std::string>& batch) {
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
                          "-noautoexec -c 'mount c \"" + (root / "c").string() + "\"' -c '" + mount +
                          "' -c 'call c:\\t.bat' -c exit >/dev/null 2>&1";
    int status = std::system(command.c_str());
    (void)status;  // what counts is what the batch file wrote
    std::ifstream in(root / "c" / "OUT.TXT", std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(root);
    return out;
}
