// Keeps two PELMO runs from writing one BBS's files at the same time: a
// run that writes Telegard's files holds an exclusive lock on PELMO.LCK in
// the data folder, a run that only reads them holds a shared one. The lock
// is never FAREAS.DAT itself, which may be replaced by a rename.
#pragma once

#include <string>

class RunLock {
public:
    enum Kind { shared, exclusive };

    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock();

    // Takes the lock on PELMO.LCK in the DOS folder datapath ("C:\TG\DATA\"),
    // creating the file if need be. When another run holds it, calls
    // onwait once and waits. False when the lock file cannot be made or
    // locked (a missing folder, no write right for an exclusive lock).
    bool take(const char* datapath, Kind kind, void (*onwait)() = nullptr);
    void release();
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

inline constexpr char runlockname[] = "PELMO.LCK";
