// The menus of both front ends and the value drawing of the settings
// screens.
#pragma once

#include <cstdint>

#include "core/cdformats.h"
#include "core/records.h"
#include "ui/menusys.h"

// Item counts of the menus filled below.
inline constexpr int16_t importmenucount = 4;
inline constexpr int16_t mainmenucount = 6;
inline constexpr int16_t generalmenucount = 4;
inline constexpr int16_t logmenucount = 5;
inline constexpr int16_t filesetupmenucount = 17;
inline constexpr int16_t cddefsmenucount = 8;

// The names of the coded settings, in code order; the spin lists step
// through them and the settings screens show them.
inline constexpr int16_t formatcount = cdformatcount;
inline constexpr int16_t scantypecount = 3;
inline constexpr int16_t sortordercount = 19;
inline constexpr auto& formatnames = cdformatnames;
extern const char* const scantypenames[scantypecount];
extern const char* const sortordernames[sortordercount];

// Only the formats with an area list file (commaarealist, spacearealist)
// have an area file name and a count of lines to skip in it.
bool UsesAreaFile(int16_t format);

// The columns where the settings screens show and edit their values.
inline constexpr int16_t generalvaluecolumn = 22;
inline constexpr int16_t logvaluecolumn = 52;
inline constexpr int16_t filesetupvaluecolumn = 22;
inline constexpr int16_t cddefsvaluecolumn = 21;

void InitImportMenu(menustruct* menu);
void InitMainMenu(menustruct* menu);
void InitGeneralConfigMenu(menustruct* menu);
void PrintGeneralMenuSelection(menustruct* menu, genconfigstruct* config);
void InitLogMenu(menustruct* menu);
void PrintLogMenuSelection(menustruct* menu, genconfigstruct* config);
void InitFileSetupMenu(menustruct* menu);
void PrintFileSetupMenuSelection(menustruct* menu, genconfigstruct* config);
void InitCDDefsMenu(menustruct* menu);
void PrintMenuSelection(menustruct* menu, node* current);
