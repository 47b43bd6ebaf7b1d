#include "platform/dos/undoonsignal.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/dos/doslocate.h"
#include "platform/dos/dospath.h"
#include "platform/volume/foldercache.h"

namespace {

// Filled before `used` is set, read by the handler: only what a signal
// handler may do is done with them (open, ftruncate, close, unlink).
struct undofile {
    char host[PATH_MAX];
    off_t keep;
    bool created;
};
constexpr int slotcount = 4;
undofile slots[slotcount];
volatile sig_atomic_t used = 0;

constexpr int endingsignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction previous[NSIG];
bool installed = false;

void PutBack(const undofile& file) {
    if (file.created) {
        ::unlink(file.host);
        return;
    }
    int fd = ::open(file.host, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::ftruncate(fd, file.keep) != 0) {
        // Nothing more can be done from here.
    }
    ::close(fd);
}

// Puts the files back, then lets the signal do what it did before: the
// earlier action is restored and the signal raised again, to be taken when
// this handler returns.
void OnEndingSignal(int signal) {
    int count = used;
    used = 0;
    for (int index = 0; index < count; ++index) PutBack(slots[index]);
    sigaction(signal, &previous[signal], nullptr);
    raise(signal);
}

void Install() {
    if (installed) return;
    installed = true;
    for (int signal : endingsignals) {
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        for (int other : endingsignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, &previous[signal]);
    }
}

}  // namespace

bool undo_on_signal(const char* path, long keep, bool created) {
    std::string host = dos_host_path_for_create(path);
    if (host.empty() || host.size() >= PATH_MAX || used >= slotcount) return false;
    Install();
    undofile& slot = slots[used];
    std::memcpy(slot.host, host.c_str(), host.size() + 1);
    slot.keep = keep;
    slot.created = created;
    used = used + 1;
    return true;
}

void undo_on_signal_clear() { used = 0; }

void undo_on_signal_now() {
    int count = used;
    used = 0;
    for (int index = 0; index < count; ++index) {
        PutBack(slots[index]);
        // The cached listing would still show a file removed here.
        host_folders().forget(doslayer::host_folder_of(slots[index].host));
    }
}
