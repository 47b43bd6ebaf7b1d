// The menus of both front ends and the value drawing of the settings
// screens.
#pragma once

#include "core/records.h"
#include "ui/menusys.h"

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
