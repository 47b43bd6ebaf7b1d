// Finding Telegard: where CONFIG.TG is, and what PELMO reads from it.
#pragma once

#include <cstdint>
#include <string>

// The first candidate at which CONFIG.TG exists (TELEGARD, BBS, TG, then
// the current drive's \TELEGARD\CONFIG.TG), or "" when none does.
std::string FindTGConfig();
// Telegard's data path (at most 79 characters), read from CONFIG.TG. Ends
// the program with "File Not Found" and status 1 when it cannot be opened.
std::string GetTGDataPath(const char* configpath);
// The index limits, each word times 8. Ends the program like GetTGDataPath.
// False when the file is too short to hold them (they read as 0 then).
bool GetTGAreaLimits(const char* configpath, int16_t* otherlimit, int16_t* filelimit);
// Why Telegard's data folder cannot hold the lock, when it is not found on
// its drive: missing, or reached through a symbolic link that leads out of
// the drive, which puts it outside every drive; "" when it is there.
std::string DataFolderProblem(const std::string& datapath);
// Why CONFIG.TG at `configpath` cannot be read, for a switch that says so
// on its error stream before it writes anything: "File Not Found: <path>",
// or that the path set in /C is empty; "" when it is there.
std::string TGConfigProblem(const char* configpath);
