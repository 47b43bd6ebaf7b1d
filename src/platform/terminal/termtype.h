// Whether the terminal type TERM names can be used, told in words a sysop
// can act on: TERM unset, a type without a terminfo entry here, a type
// that cannot place the cursor.
#pragma once

#include "platform/internal.h"

#include <string>

// Why curses cannot be started on this TERM (unset, or no terminfo entry
// in the places curses looks in), "" when it may be tried. Asked before
// curses is: curses keeps memory it never gives back for a type it cannot
// find.
std::string terminal_type_unusable();
// What is wrong with TERM once curses could not use it: `known` when its
// entry was found but cannot place the cursor.
std::string terminal_type_problem(bool known);
