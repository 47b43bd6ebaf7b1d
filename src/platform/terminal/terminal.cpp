#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "platform/quietthread.h"
#include "platform/terminal/screentext.h"
#include "platform/terminal/video.h"
#include "platform/terminalwait.h"
#include "platform/text/cp437.h"

// curses defines macros with common names (border, clear, move, timeout):
// it comes last and stays inside the presenter's files.
#include "platform/terminal/termcolours.h"
#include "platform/terminal/termtype.h"

namespace {

constexpr int cellcount = screenrows * screencolumns;
// About 30 pictures a second while the program works without waiting.
constexpr long presentintervalns = 33'000'000;

SCREEN* terminal = nullptr;
volatile sig_atomic_t active = 0;
bool ownscreen = false;  // full-screen programs get a screen of their own
bool toosmall = false;
bool resizepending = false;
// A capped picture was held back: the terminal is behind the text memory.
bool heldback = false;
// The terminal's own capabilities beyond what curses uses: DECSCUSR for the
// cursor's shape (Ss) and bracketed paste (BE, BD); null when it has none.
const char* setcursorstyle = nullptr;
const char* pastebegin = nullptr;
const char* pasteend = nullptr;
std::string ownmodesoff;

textcell presented[cellcount];
bool presentedvalid = false;
int shownshape = -1;
int shownx = -1;
int showny = -1;
cellstyle styles[256];
timespec lastpresent{};

// What the signal handlers need, prepared beforehand: they may only use
// async-signal-safe calls.
termios shellmodes;
char restoresequence[256];
std::size_t restorelength = 0;
int wakepipe[2] = {-1, -1};
volatile sig_atomic_t resized = 0;
struct sigaction previousactions[NSIG];

const int endingsignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int crashsignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// --- Leaving the terminal ---------------------------------------------------

void RestoreModes() {
    if (!active) return;
    active = 0;
    if (restorelength > 0) {
        ssize_t ignored = write(STDOUT_FILENO, restoresequence, restorelength);
        (void)ignored;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &shellmodes);
}

// Ends the process by the signal, as if we had not caught it, once the
// terminal is the shell's again. A fault returns to the faulting
// instruction, which then meets the handler that was there before us (the
// default, or a sanitizer's report).
void OnSignal(int signal, siginfo_t* info, void*) {
    RestoreModes();
    sigaction(signal, &previousactions[signal], nullptr);
    bool fault = (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL) && info->si_code > 0;
    if (!fault) raise(signal);
}

void OnResize(int) {
    int saved = errno;
    resized = 1;
    char byte = 0;
    ssize_t ignored = write(wakepipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

void Catch(int signal, void (*handler)(int, siginfo_t*, void*)) {
    sigaction(signal, nullptr, &previousactions[signal]);
    // Someone (nohup) wants this signal ignored: so do we.
    if (previousactions[signal].sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void InstallSignalHandlers() {
    for (int signal : endingsignals) Catch(signal, OnSignal);
    for (int signal : crashsignals) Catch(signal, OnSignal);
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
}

void AppendRestore(char byte) {
    if (restorelength < sizeof restoresequence) restoresequence[restorelength++] = byte;
}

// When the terminal cannot be taken over after all.
void RemoveSignalHandlers() {
    for (int signal : endingsignals) sigaction(signal, &previousactions[signal], nullptr);
    for (int signal : crashsignals) sigaction(signal, &previousactions[signal], nullptr);
    signal(SIGWINCH, SIG_DFL);
}

// The terminfo string, null when the terminal has none.
const char* Capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
    return value;
}

// A terminfo string without its padding marks ("$<5>"), ready for write().
void AppendString(const char* value) {
    if (value == nullptr) return;
    for (const char* c = value; *c != '\0'; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            const char* close = std::strchr(c, '>');
            if (close != nullptr) {
                c = close;
                continue;
            }
        }
        AppendRestore(*c);
    }
}

void AppendCapability(const char* name) { AppendString(Capability(name)); }

bool HasCapability(const char* name) { return Capability(name) != nullptr; }

// A string curses does not send itself. putp() goes through stdio, not
// curses' own output, so it is sent at once to keep its place among what
// curses writes.
void Send(const char* sequence) {
    putp(sequence);
    std::fflush(stdout);
}

// What the program switched on beyond curses' modes, switched off again:
// bracketed paste, and DECSCUSR 0, the cursor shape the terminal's user
// chose. Curses knows nothing of them, so they are sent before curses ends.
void PrepareOwnModesOff() {
    ownmodesoff.clear();
    if (pasteend != nullptr) ownmodesoff += pasteend;
    if (setcursorstyle != nullptr) ownmodesoff += tiparm(setcursorstyle, 0);
}

void PrepareRestoreSequence() {
    restorelength = 0;
    PrepareOwnModesOff();
    AppendString(ownmodesoff.c_str());
    AppendCapability("sgr0");
    AppendCapability("cnorm");
    if (ownscreen) {
        AppendCapability("rmcup");
    } else {
        AppendRestore('\r');
        AppendRestore('\n');
    }
}

// --- Painting ---------------------------------------------------------------

cchar_t CursesCell(const textcell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437_glyph(cell.character)), L'\0'};
    const cellstyle& style = styles[cell.attrib];
    cchar_t drawn;
    setcchar(&drawn, text, style.attributes, style.pair, nullptr);
    return drawn;
}

bool SameCell(const textcell& one, const textcell& other) {
    return one.character == other.character && one.attrib == other.attrib;
}

// Hands the cells of a row that differ from what the terminal shows (every
// cell when `whole`) to curses, a run of changed cells in one call. Returns
// whether any did.
bool PaintChangedCells(int row, const textcell* cells, textcell* shown, bool whole) {
    if (!whole && std::memcmp(cells, shown, screencolumns * sizeof(textcell)) == 0) return false;
    cchar_t run[screencolumns];
    int column = 0;
    while (column < screencolumns) {
        if (!whole && SameCell(cells[column], shown[column])) {
            ++column;
            continue;
        }
        int start = column, length = 0;
        do {
            run[length++] = CursesCell(cells[column]);
            shown[column] = cells[column];
            ++column;
        } while (column < screencolumns && (whole || !SameCell(cells[column], shown[column])));
        mvadd_wchnstr(row, start, run, length);
    }
    return true;
}

// Hands every changed cell of the text memory to curses; returns whether
// there was any.
bool PaintChangedScreen() {
    const textcell* cells = video_text_memory();
    bool changed = false, whole = !presentedvalid;
    for (int row = 0; row < screenrows; ++row)
        changed |= PaintChangedCells(row, cells + row * screencolumns, presented + row * screencolumns, whole);
    presentedvalid = true;
    return changed;
}

// The hardware cursor's shapes as curses has them: hidden, normal (the
// underline), very visible (the half block of the insert cursor).
enum { hiddencursor = 0, underlinecursor = 1, blockcursor = 2 };

int CursorShape() {
    if (!video_cursor_visible()) return hiddencursor;
    return video_cursor_start() <= 4 ? blockcursor : underlinecursor;
}

// A terminal that takes DECSCUSR shows the PC's shapes themselves, blinking
// as the PC's did (1 a blinking block, 3 a blinking underline); others show
// curses' normal and very visible cursors.
void SetCursorShape(int shape) {
    if (setcursorstyle == nullptr || shape == hiddencursor) {
        curs_set(shape);
        return;
    }
    curs_set(1);
    Send(tiparm(setcursorstyle, shape == blockcursor ? 1 : 3));
}

// Puts the cursor where the program has it; returns whether the terminal
// must be told. A hidden cursor is left where the last drawing put it, so
// that a picture does not end with a move nobody sees.
bool ShowCursor() {
    int shape = CursorShape();
    bool changed = shape != shownshape;
    if (changed) {
        SetCursorShape(shape);
        leaveok(stdscr, shape == hiddencursor ? TRUE : FALSE);
        shownshape = shape;
    }
    if (shape == hiddencursor) return changed;
    int x = video_cursor_x(), y = video_cursor_y();
    if (x < 0 || x >= screencolumns || y < 0 || y >= screenrows) return changed;
    // Painting moved curses' cursor: it goes back even when the terminal's
    // has not moved.
    move(y, x);
    if (x != shownx || y != showny) {
        shownx = x;
        showny = y;
        changed = true;
    }
    return changed;
}

void FollowResize() {
    if (!resized) return;
    resized = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
    toosmall = LINES < screenrows || COLS < screencolumns;
    resizepending = true;
    // What the terminal shows after a resize is its own affair (cut,
    // reflowed, scrolled): curses' picture of it is no longer true, and the
    // next refresh clears the terminal and paints every cell.
    clearok(curscr, TRUE);
}

// The words of `text` from row `row` on, each line as wide as the terminal
// and broken between words; the row after the last one is returned.
int WriteWrapped(const std::string& text, int row) {
    std::size_t width = COLS > 0 ? static_cast<std::size_t>(COLS) : 1;
    std::string line;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = std::min(text.find(' ', from), text.size());
        std::string word = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            mvaddnstr(row++, 0, line.c_str(), static_cast<int>(width));
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) mvaddnstr(row++, 0, line.c_str(), static_cast<int>(width));
    return row;
}

void ShowTooSmall() {
    erase();
    curs_set(0);
    shownshape = 0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "PELMO needs a terminal of at least %d columns and %d rows; this one has %d columns and %d rows.",
                  screencolumns, screenrows, COLS, LINES);
    int row = WriteWrapped(text, 0);
    row = WriteWrapped("Please make the window larger.", row + 2);
    WriteWrapped("Esc leaves PELMO.", row + 1);
    refresh();
}

// curses writes the glyphs in the character set of LC_CTYPE: the user's
// when it is UTF-8, otherwise UTF-8 all the same, since a code page 437
// glyph has no other form. Only LC_CTYPE: numbers and the rest of the
// program stay in the C locale.
void UseUtf8() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Ctrl-S and Ctrl-Q are keys, as on the PC, not the terminal's flow
// control. Curses is told, so that it keeps the mode when it restores its
// own (after a stop with Ctrl-Z).
void FlowControlOff() {
    termios modes;
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
}

// A paste comes marked, so that its text can be told from typed keys.
void PrepareOwnModes() {
    setcursorstyle = Capability("Ss");
    pastebegin = Capability("BE");
    pasteend = pastebegin != nullptr ? Capability("BD") : nullptr;
    if (pasteend == nullptr) pastebegin = nullptr;
    if (pastebegin != nullptr) Send(pastebegin);
}

// --- Waits ------------------------------------------------------------------

// The screen (the text memory, curses and what this file knows of the
// terminal) belongs to the main thread, which holds `screenowner` while the
// terminal is taken over, except inside a terminal_wait that began with a
// picture held back. The watcher thread looks about every 10 ms: a wait it
// finds at two looks in a row has lasted, and it shows the held back
// picture. After a second without waits it sleeps until the next one, so
// that a program waiting for keys costs no CPU.
std::mutex screenowner;
std::mutex watchstate;  // guards the four below
std::condition_variable watchwake;
bool waiting = false;
unsigned long waitcount = 0;
bool watcherparked = false;
bool watcherstopping = false;
std::thread watcher;
bool inwait = false;  // the main thread's own

constexpr auto lookinterval = std::chrono::milliseconds(10);
constexpr int quietlooksbeforeparking = 100;

void PresentHeldBack() {
    if (!screenowner.try_lock()) return;  // the wait is over
    if (heldback) terminal_present();
    screenowner.unlock();
}

void Watch() {
    std::unique_lock<std::mutex> lock(watchstate);
    unsigned long seen = waitcount;
    int quietlooks = 0;
    for (;;) {
        if (quietlooks >= quietlooksbeforeparking) {
            watcherparked = true;
            watchwake.wait(lock, [&] { return watcherstopping || waitcount != seen; });
            watcherparked = false;
            quietlooks = 0;
            seen = waitcount;
        }
        if (watchwake.wait_for(lock, lookinterval, [] { return watcherstopping; })) return;
        bool samewait = waiting && waitcount == seen;
        quietlooks = waiting || waitcount != seen ? 0 : quietlooks + 1;
        seen = waitcount;
        if (samewait) {
            lock.unlock();
            PresentHeldBack();
            lock.lock();
        }
    }
}

void StartWatcher() {
    screenowner.lock();
    watcherstopping = false;
    watcher = quiet_thread(Watch);
}

void StopWatcher() {
    if (!watcher.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(watchstate);
        watcherstopping = true;
    }
    watchwake.notify_one();
    watcher.join();
    screenowner.unlock();
}

[[noreturn]] void HangUp() {
    RestoreModes();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    std::_Exit(1);
}

// A wait gives up the screen only when a picture is held back: otherwise
// the terminal is up to date and the watcher has nothing to show.
bool BeginWait() {
    // Inside a wait the screen is not ours: only the flag of our own is read.
    if (inwait || !active || !heldback || !watcher.joinable()) return false;
    {
        std::lock_guard<std::mutex> lock(watchstate);
        waiting = true;
        ++waitcount;
        if (watcherparked) watchwake.notify_one();
    }
    inwait = true;
    screenowner.unlock();
    return true;
}

void EndWait() {
    {
        std::lock_guard<std::mutex> lock(watchstate);
        waiting = false;
    }
    screenowner.lock();
    inwait = false;
}

// Why the last start failed, for terminal_start_problem.
std::string startproblem;

}  // namespace

std::string terminal_start_problem() { return startproblem; }

bool terminal_start() {
    if (active) return true;
    startproblem.clear();
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
    startproblem = terminal_type_unusable();
    if (!startproblem.empty()) return false;
    if (tcgetattr(STDIN_FILENO, &shellmodes) != 0) return false;
    if (wakepipe[0] < 0 && pipe2(wakepipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    UseUtf8();
    // Our handlers go in first: curses then leaves these signals to us.
    InstallSignalHandlers();
    terminal = newterm(nullptr, stdout, stdin);
    startproblem = terminal == nullptr ? terminal_type_problem(false) : "";
    if (terminal != nullptr && !HasCapability("cup")) {  // it cannot place the cursor
        startproblem = terminal_type_problem(true);
        endwin();
        delscreen(terminal);
        terminal = nullptr;
    }
    if (terminal == nullptr) {
        RemoveSignalHandlers();
        return false;
    }
    cbreak();
    noecho();
    nonl();
    // Curses would look for typed keys before each changed line and write
    // what it has so far each time: a write and a poll for every line of
    // every picture. The keys are read elsewhere; a picture goes out in
    // one write.
    typeahead(-1);
    FlowControlOff();
    // Until it has once been suspended and resumed, curses takes itself for
    // a low-level program and writes out every cursor movement at once: a
    // write for each changed line. Suspended and resumed before anything is
    // drawn, it writes each picture in one piece.
    endwin();
    refresh();
    ownscreen = HasCapability("smcup") && HasCapability("rmcup");
    PrepareColours(styles, HasCapability("dim"));
    PrepareOwnModes();
    PrepareRestoreSequence();
    active = 1;
    static bool registered = false;
    if (!registered) {
        std::atexit(terminal_shutdown);
        registered = true;
    }
    toosmall = LINES < screenrows || COLS < screencolumns;
    resizepending = true;
    presentedvalid = false;
    shownshape = -1;
    shownx = showny = -1;
    video_install_presenter({terminal_present, terminal_present_throttled});
    terminal_wait_install({BeginWait, EndWait});
    terminal_present();
    StartWatcher();
    return true;
}

bool terminal_active() { return active != 0; }

void terminal_present() {
    video_draw_deferred();
    if (!active) return;
    heldback = false;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &lastpresent);
    FollowResize();
    if (resizepending) {
        resizepending = false;
        presentedvalid = false;
        shownx = showny = -1;
        if (toosmall) return ShowTooSmall();
        erase();
    }
    if (toosmall) return;
    // Only what changed goes to curses, and curses is asked for a picture
    // only when there is something to show: each picture costs curses a
    // comparison of the changed lines and a cursor route per line.
    bool changed = PaintChangedScreen();
    changed |= ShowCursor();
    if (changed) refresh();
}

void terminal_present_throttled() {
    if (!active) return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    long elapsed = (now.tv_sec - lastpresent.tv_sec) * 1'000'000'000L + (now.tv_nsec - lastpresent.tv_nsec);
    if (elapsed >= presentintervalns)
        terminal_present();
    else
        heldback = true;
}

int terminal_read(unsigned char* buffer, int size, int timeoutms) {
    if (!active) return 0;
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wakepipe[0], POLLIN, 0}};
    if (poll(watched, 2, timeoutms) <= 0) return 0;
    if (watched[1].revents != 0) {
        char drained[64];
        while (read(wakepipe[0], drained, sizeof drained) > 0) {}
    }
    if (watched[0].revents == 0) return 0;
    ssize_t count = read(STDIN_FILENO, buffer, static_cast<std::size_t>(size));
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (count <= 0) HangUp();  // the terminal is gone: nobody is left to answer
    FollowResize();
    if (!toosmall) return static_cast<int>(count);
    // Nothing can be seen to answer, but a sysop who cannot make the
    // window larger must still get out: a lone Esc leaves as Ctrl+C does.
    if (count == 1 && buffer[0] == 27) raise(SIGINT);
    return 0;
}

void terminal_shutdown() {
    static bool done = false;
    if (done) return;
    done = true;
    StopWatcher();
    if (active) {
        Send(ownmodesoff.c_str());
        endwin();
        active = 0;
        // Without a screen of its own the terminal still shows our last
        // picture; the plain text takes its place from the top.
        if (!ownscreen) putp(tigetstr("clear"));
        std::fflush(stdout);
    }
    std::string text = ScreenAsText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
