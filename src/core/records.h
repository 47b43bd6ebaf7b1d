// The records that PELMO keeps on disk: its own configuration (PELMO.CFG),
// the CD format definitions (CDDEFS.CFG) and Telegard's file area record
// (FAREAS.DAT). Each is a packed little-endian byte image, written and read
// whole, so the layout below is the file format.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "records are written as in-memory images and must be little-endian");

// The files that hold the first two, in the current folder.
inline constexpr char configfilename[] = "PELMO.CFG";
inline constexpr char definitionsfilename[] = "CDDEFS.CFG";

#pragma pack(push, 1)

// General configuration, PELMO.CFG. Texts are NUL-terminated in fixed
// widths; yes/no settings are 16-bit flags holding -1 or 0.
struct genconfigstruct {
    char tgconfig[50];
    char logpath[50];
    char uploader[20];
    int16_t loggeneral;
    int16_t logerrors;
    int16_t logarea;
    int16_t logcd;
    int16_t logdebug;
    int16_t runindex;
    char descprefix[20];
    char fileprefix[4];
    char listheader[9];
    char listacs[41];
    char namesacs[41];
    char uploadacs[41];
    char downloadacs[41];
    char sysopacs[41];
    int16_t scantype;
    char falocation[41];
    int16_t primarysort;
    int16_t secondarysort;
    int16_t noratio;
    int16_t visible;
    int16_t gifspec;
    int16_t freedl;
    int16_t notime;
};
static_assert(sizeof(genconfigstruct) == 427);
static_assert(offsetof(genconfigstruct, loggeneral) == 120);
static_assert(offsetof(genconfigstruct, scantype) == 370);
static_assert(offsetof(genconfigstruct, falocation) == 372);
static_assert(offsetof(genconfigstruct, notime) == 425);

// One CD format definition as CDDEFS.CFG holds it.
struct nodedata {
    char formatname[50];
    char areafile[50];
    int16_t format;
    int16_t arealineskip;
    char descfile[13];
    int16_t desclineskip;
    int16_t descpos;
    int16_t extdescpos;
};
inline constexpr std::size_t nodedatasize = 123;
static_assert(sizeof(nodedata) == nodedatasize);
static_assert(offsetof(nodedata, descfile) == 104);
static_assert(offsetof(nodedata, extdescpos) == 121);

// Telegard's file area record, one per imported CD directory. Strings are
// length-prefixed: a length byte, then the characters.
struct farearec {
    unsigned char name[41];
    unsigned char filename[9];
    unsigned char listheader[9];
    unsigned char dlpath[41];
    unsigned char fixedtag[5];
    unsigned char flags;
    unsigned char sysopacs[41];
    unsigned char listacs[41];
    unsigned char namesacs[41];
    unsigned char uploadacs[41];
    unsigned char downloadacs[41];
    unsigned char scantype;
    unsigned char cdlabel[12];
    int32_t created;
    unsigned char falocation[41];
    unsigned char primarysort;
    unsigned char secondarysort;
    unsigned char reserved[40];
};
static_assert(sizeof(farearec) == 411);
static_assert(offsetof(farearec, flags) == 105);
static_assert(offsetof(farearec, scantype) == 311);
static_assert(offsetof(farearec, created) == 324);
static_assert(offsetof(farearec, primarysort) == 369);

#pragma pack(pop)

// A definition in memory: its record followed by the list links, which
// exist in memory only (kept outside the packed record so they stay
// aligned).
struct node : nodedata {
    node* next;
    node* prev;
};

// One directory path found by the recursive description search.
struct snode {
    char path[80];
    snode* next;
};
