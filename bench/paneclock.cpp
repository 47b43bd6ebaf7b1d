// Times what a person sees in a tmux pane: from a key to a text going
// away again, for example from the Import! key to the import's status
// window closing.
//
//   pelmo_bench_paneclock SOCKET TARGET KEY ROW TEXT
//
// It attaches to the tmux server on SOCKET (tmux -L) as a control client
// that receives no pane output and has no size of its own, so the pane
// and the program in it run as without it. It sends KEY to TARGET, then
// asks for row ROW of the pane (capture-pane over the same connection, no
// process started per look) about every millisecond until TEXT has been
// on it and is gone. It prints the seconds from sending the key to sending
// the first look that found TEXT gone: the closing fell between the look
// before and that one's answer, a millisecond or two.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto lookinterval = std::chrono::milliseconds(1);
constexpr auto patience = std::chrono::seconds(600);
// The screen is brought up to date at most every 33 ms: an import shorter
// than that may never show its window at all.
constexpr auto showpatience = std::chrono::seconds(10);

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "pelmo_bench_paneclock: %s\n", why.c_str());
    std::exit(1);
}

class controlclient {
public:
    controlclient(const std::string& socket, const std::string& target) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) Fail("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> arguments = {
            "tmux", "-u", "-L", socket, "-C", "attach-session", "-f", "no-output,ignore-size", "-t", target};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&child, "tmux", &actions, nullptr, argv.data(), environ) != 0) Fail("cannot start tmux");
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        commands = in[1];
        replies = out[0];
        // Whatever the attaching said comes before the answer to this.
        send("display-message -p paneclock-ready");
        while (true) {
            std::vector<std::string> lines = reply();
            if (!lines.empty() && lines[0] == "paneclock-ready") break;
        }
    }
    // Detaches (an empty line) and waits until the control client has gone,
    // so that no client is left behind when the pane's server is killed.
    ~controlclient() {
        ssize_t sent = ::write(commands, "\n", 1);
        ::close(commands);
        char buffer[4096];
        while (sent == 1 && ::read(replies, buffer, sizeof buffer) > 0) {}
        ::close(replies);
        waitpid(child, nullptr, 0);
    }

    void send(const std::string& command) {
        std::string line = command + "\n";
        if (::write(commands, line.data(), line.size()) != static_cast<ssize_t>(line.size())) Fail("tmux went away");
    }
    // The lines of the next reply block (%begin ... %end); notifications
    // between blocks are skipped.
    std::vector<std::string> reply() {
        std::vector<std::string> lines;
        bool inside = false;
        while (true) {
            std::string line = nextline();
            if (!inside) {
                inside = line.rfind("%begin", 0) == 0;
            } else if (line.rfind("%end", 0) == 0 || line.rfind("%error", 0) == 0) {
                return lines;
            } else {
                lines.push_back(line);
            }
        }
    }
    std::vector<std::string> ask(const std::string& command) {
        send(command);
        return reply();
    }

private:
    std::string nextline() {
        while (true) {
            std::size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            pollfd wait = {replies, POLLIN, 0};
            if (poll(&wait, 1, 10000) <= 0) Fail("tmux does not answer");
            char buffer[4096];
            ssize_t got = ::read(replies, buffer, sizeof buffer);
            if (got <= 0) Fail("tmux closed the control connection");
            pending.append(buffer, static_cast<std::size_t>(got));
        }
    }

    pid_t child = 0;
    int commands = -1;
    int replies = -1;
    std::string pending;
};

bool Shows(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: pelmo_bench_paneclock SOCKET TARGET KEY ROW TEXT\n", stderr);
        return 2;
    }
    std::string target = argv[2], key = argv[3], row = argv[4], text = argv[5];
    controlclient tmux(argv[1], target);
    std::string look = "capture-pane -p -t " + target + " -S " + row + " -E " + row;
    Clock::time_point start = Clock::now();
    tmux.ask("send-keys -t " + target + " " + key);
    bool seen = false;
    while (Clock::now() - start < (seen ? patience : showpatience)) {
        Clock::time_point asked = Clock::now();
        bool shows = Shows(tmux.ask(look), text);
        if (shows) seen = true;
        if (seen && !shows) {
            std::printf("%.6f\n", std::chrono::duration<double>(asked - start).count());
            return 0;
        }
        std::this_thread::sleep_for(lookinterval);
    }
    Fail(seen ? "the text never went away" : "the text never showed (a run shorter than a screen update?)");
}
