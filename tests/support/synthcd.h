// A large made-up CD on disk, laid out as a BBS CD copied to a hard disk:
// directory and file names in lower case on disk, in upper case in the
// lists. Used by the benchmarks and by the tests that need a run long
// enough to interrupt.
#pragma once

#include <string>

struct synthcdshape {
    int directories = 1000;
    int filesperdirectory = 100;
    // Every file a real zip holding a FILE_ID.DIZ with the lines that
    // FILES.BBS gives it, instead of a sparse file.
    bool archives = false;
};

// The layout written below `root`:
//   dirs.txt              "D0000,Synthetic area 0" ... (an area list of format 0)
//   d0000/files.bbs       two or three lines of description per file
//   d0000/f0000000.zip    sparse files of varied sizes
// Directory k is "d" and four digits; file n of the CD is "f" and seven
// digits with the extension ".zip", numbered across the whole CD.
void MakeSyntheticCD(const std::string& root, synthcdshape shape);

// The definition fields that read these lists.
inline constexpr char synthcddescfile[] = "FILES.BBS";
inline constexpr char synthcdareafile[] = "DIRS.TXT";
inline constexpr int synthcddescpos = 15;
inline constexpr int synthcdextdescpos = 31;

std::string SynthDirectoryName(int directory);  // "D0000"
std::string SynthFileName(long file);           // "F0000000.ZIP"
// The size given to file n (sparse, so the CD takes little room; a zip of
// the archive CD has its own).
long SynthFileSize(long file);
