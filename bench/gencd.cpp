// Makes the synthetic CD of the benchmarks:
//   pelmo_gencd FOLDER [DIRECTORIES [FILES-PER-DIRECTORY]]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "support/synthcd.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: pelmo_gencd FOLDER [DIRECTORIES [FILES-PER-DIRECTORY]]\n", stderr);
        return 2;
    }
    synthcdshape shape;
    // An argument left out keeps the default of synthcdshape; atoi makes 0 of text that is no
    // number.
    if (argc > 2) shape.directories = std::atoi(argv[2]);
    if (argc > 3) shape.filesperdirectory = std::atoi(argv[3]);
    try {
        MakeSyntheticCD(argv[1], shape);
    } catch (const std::exception& failure) {
        // A failure while making the CD ends with 1, apart from the 2 of a wrong call.
        std::fprintf(stderr, "pelmo_gencd: %s\n", failure.what());
        return 1;
    }
    return 0;
}
