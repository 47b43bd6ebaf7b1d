// The writing half of the tight floors: the bytes an import wrote, written
// as cheaply as the system allows. Per area one 93-byte record per listed
// file to its .FA and the area's description bytes to its .FAD, spread
// over its files; one 411-byte record per area to FAREAS.DAT; the log's
// bytes at the end. Every file is written through a buffer of its own,
// whole when it closes (or 64 KB at a time), with write(2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "floorplan.h"

class floorwriter {
public:
    // `out` is the folder the import had as drive C:; fa/ and data/ are
    // made here, before the clock starts.
    floorwriter(const std::string& out, const floorplan& plan);
    ~floorwriter();
    floorwriter(const floorwriter&) = delete;
    floorwriter& operator=(const floorwriter&) = delete;

    // Opens the .FA and .FAD of the area that base name in upper case;
    // false when the import made no such area.
    bool beginarea(const std::string& name);
    void file(int64_t size, int64_t mtime);
    void endarea();
    // Writes FAREAS.DAT and the log, closes everything and syncs the file
    // system written.
    void finish();

private:
    class output {
    public:
        output();
        bool open(int folder, const char* name);
        void put(const void* bytes, std::size_t count);
        void fill(std::size_t count);
        void close();

    private:
        void flush();
        int fd = -1;
        std::vector<char> buffer;
        std::size_t used = 0;
    };

    const floorplan& plan;
    std::string outpath;
    int fafolder = -1;
    int datafolder = -1;
    int outfolder = -1;
    output records, texts, fareas, log;
    const floorarea* current = nullptr;
    long pertext = 0;
    long written = 0;
    bool finished = false;
};
