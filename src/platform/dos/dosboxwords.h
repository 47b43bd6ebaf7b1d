// The words a DOSBox configuration is written in: its sections, the
// commands of its [autoexec] and the options and types of mount and
// imgmount, as DOSBox 0.74, DOSBox Staging and DOSBox-X know them. Used to
// point a sysop at a word that is likely misspelt ("[autoexce]", "mout",
// "-lable", "-t isp"); a word any of the three knows is never such a word.
#pragma once

#include "platform/internal.h"

#include <string>

// The known word a section name, command, option (without its "-") or
// mount type is likely a misspelling of; "" when the word is known itself
// or near no known word. Any case.
std::string dosbox_likely_section(const std::string& name);
std::string dosbox_likely_command(const std::string& name);
std::string dosbox_likely_option(const std::string& name);
std::string dosbox_likely_type(const std::string& name);
