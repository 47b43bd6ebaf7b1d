#include "core/init.h"

#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

#include "core/linklist.h"
#include "core/pasfunc.h"
#include "core/tgfunc.h"
#include "platform/clock.h"
#include "platform/dos/dosfs.h"

// --- Configuration files ------------------------------------------------------

namespace {

// Where each field of genconfigstruct begins, and its end: a PELMO.CFG
// shorter than the record gives only the fields it holds whole.
constexpr std::size_t configfields[] = {
    offsetof(genconfigstruct, tgconfig),
    offsetof(genconfigstruct, logpath),
    offsetof(genconfigstruct, uploader),
    offsetof(genconfigstruct, loggeneral),
    offsetof(genconfigstruct, logerrors),
    offsetof(genconfigstruct, logarea),
    offsetof(genconfigstruct, logcd),
    offsetof(genconfigstruct, logdebug),
    offsetof(genconfigstruct, runindex),
    offsetof(genconfigstruct, descprefix),
    offsetof(genconfigstruct, fileprefix),
    offsetof(genconfigstruct, listheader),
    offsetof(genconfigstruct, listacs),
    offsetof(genconfigstruct, namesacs),
    offsetof(genconfigstruct, uploadacs),
    offsetof(genconfigstruct, downloadacs),
    offsetof(genconfigstruct, sysopacs),
    offsetof(genconfigstruct, scantype),
    offsetof(genconfigstruct, falocation),
    offsetof(genconfigstruct, primarysort),
    offsetof(genconfigstruct, secondarysort),
    offsetof(genconfigstruct, noratio),
    offsetof(genconfigstruct, visible),
    offsetof(genconfigstruct, gifspec),
    offsetof(genconfigstruct, freedl),
    offsetof(genconfigstruct, notime),
    sizeof(genconfigstruct),
};

std::size_t WholeFieldsIn(std::size_t bytes) {
    std::size_t whole = 0;
    for (std::size_t end : configfields)
        if (end <= bytes) whole = end;
    return whole;
}

template <std::size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// Every text field ends inside its width, whatever the file held, so that
// no later copy runs past it.
void TerminateTexts(genconfigstruct* config) {
    Terminate(config->tgconfig);
    Terminate(config->logpath);
    Terminate(config->uploader);
    Terminate(config->descprefix);
    Terminate(config->fileprefix);
    Terminate(config->listheader);
    Terminate(config->listacs);
    Terminate(config->namesacs);
    Terminate(config->uploadacs);
    Terminate(config->downloadacs);
    Terminate(config->sysopacs);
    Terminate(config->falocation);
}

void TerminateTexts(node* definition) {
    Terminate(definition->formatname);
    Terminate(definition->areafile);
    Terminate(definition->descfile);
}

// The defaults; tgconfig only when the file does not give it, as the
// lookup searches drives.
void SetDefaults(genconfigstruct* config, bool lookup) {
    *config = genconfigstruct{};
    if (lookup) {
        // A longer path cannot be stored whole, and a cut one would name
        // another file: the sysop fills the setting in instead.
        std::string found = FindTGConfig();
        if (found.size() < sizeof config->tgconfig) std::memcpy(config->tgconfig, found.c_str(), found.size() + 1);
    }
    std::strcpy(config->uploader, "PELMO");
    config->loggeneral = config->logerrors = config->logarea = config->logcd = config->logdebug = -1;
    config->runindex = -1;
}

}  // namespace

void LoadDefinitions(node** head) {
    DosFile file;
    if (!file.open(definitionsfilename, "rb")) return;
    long count = file.length() / static_cast<long>(nodedatasize);
    // Appended below the last one read, so that loading does not walk the
    // whole list for every definition of a long file.
    node* last = *head;
    while (last != nullptr && last->next != nullptr) last = last->next;
    for (long i = 0; i < count; ++i) {
        node* definition = NewNode();
        if (file.read(definition, nodedatasize) != nodedatasize) {
            delete definition;
            return;
        }
        TerminateTexts(definition);
        node* added = definition;
        Insert(last != nullptr ? &last : head, &definition);
        last = added;
    }
}

void LoadConfig(genconfigstruct* config, node** head) {
    genconfigstruct stored{};
    std::size_t bytes = 0;
    DosFile file;
    bool opened = file.open(configfilename, "rb");
    if (opened) bytes = WholeFieldsIn(file.read(&stored, sizeof stored));
    file.close();
    SetDefaults(config, bytes < sizeof config->tgconfig);
    std::memcpy(config, &stored, bytes);
    TerminateTexts(config);
    LoadDefinitions(head);
}

void InitNewNode(node** item) { std::memset(*item, 0, nodedatasize); }

// --- File area records ----------------------------------------------------------

namespace {

// Telegard's sort code of an index of the sort list: odd indexes ascend by
// key (i + 1) / 2, even ones descend (the key negated in the byte).
unsigned char SortCode(int16_t index) {
    if (index <= 0 || index > 18) return 0;
    if (index % 2 == 1) return static_cast<unsigned char>((index + 1) / 2);
    return static_cast<unsigned char>(256 - index / 2);
}

unsigned char FlagBit(int16_t flag, int bit) { return static_cast<unsigned char>((flag & 1) << bit); }

}  // namespace

void InitArea(genconfigstruct* config, farearec* area) {
    std::time_t now = clock_now();
    cstringtop(area->name, config->descprefix);
    cstringtop(area->filename, config->fileprefix);
    cstringtop(area->listheader, config->listheader);
    cstringtop(area->dlpath, "");
    cstringtop(area->fixedtag, "None");
    area->flags = static_cast<unsigned char>(FlagBit(config->noratio, 0) | FlagBit(config->visible, 1) | 0x08 |
                                             FlagBit(config->gifspec, 4));
    cstringtop(area->sysopacs, config->sysopacs);
    cstringtop(area->listacs, config->listacs);
    cstringtop(area->namesacs, config->namesacs);
    cstringtop(area->uploadacs, config->uploadacs);
    cstringtop(area->downloadacs, config->downloadacs);
    area->scantype = static_cast<unsigned char>(config->scantype & 0xFF);
    cstringtop(area->cdlabel, "");
    // The clock counts seconds since 1970 in UTC already: the local time
    // and its zone are what it was made from.
    area->created = static_cast<int32_t>(now);
    cstringtop(area->falocation, config->falocation);
    area->primarysort = SortCode(config->primarysort);
    area->secondarysort = SortCode(config->secondarysort);
}
