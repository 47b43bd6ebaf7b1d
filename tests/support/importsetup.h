// The surroundings of an import run outside the front end: a configuration
// with every log line on, a CD format definition for the synthetic CD, and
// the drives: E: is the CD, C: a folder holding Telegard's data path
// (C:\DATA\, with its CONFIG.TG), the FA folder (C:\FA\) and the log.
#pragma once

#include <string>

#include "core/records.h"

inline constexpr char importtgconfig[] = "C:\\DATA\\CONFIG.TG";
inline constexpr char importdatapath[] = "C:\\DATA\\";
inline constexpr char importfalocation[] = "C:\\FA\\";
inline constexpr char importlogname[] = "PELMO.LOG";

genconfigstruct ImportConfig();
// Reads the lists of MakeSyntheticCD in any format that can (0 and 4).
node SynthDefinition(int format);
// Maps E: to `cd` and C: to `out`, makes out/data (with CONFIG.TG naming
// C:\DATA\) and out/fa, and makes `out` the current directory, where the
// log is written.
void MapImportDrives(const std::string& cd, const std::string& out);
// Writes a CONFIG.TG whose data path is `datapath`.
void WriteTGConfig(const std::string& hostpath, const char* datapath);
