// A yes/no question in a window of its own over the screen, which is put
// back afterwards: the two answers as a menu, Enter takes the one
// highlighted, Esc is No.
#pragma once

bool AskYesNo(const char* question, bool yesfirst = false);
