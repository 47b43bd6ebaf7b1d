// Start-up: the stored configuration and the defaults of new records.
#pragma once

#include <cstdint>

#include "core/version.h"

inline constexpr char pelmoauthor[] = "the PELMO team";

#include "core/records.h"

// Fills config from PELMO.CFG (or the defaults) and appends the definitions
// of CDDEFS.CFG to the empty list head.
void LoadConfig(genconfigstruct* config, node** head);
// Appends the definitions of CDDEFS.CFG alone to the list head.
void LoadDefinitions(node** head);
// The defaults of a new CD format definition; the links are left alone.
void InitNewNode(node** item);
// Fills a cleared area record with the configured defaults.
void InitArea(genconfigstruct* config, farearec* area);
