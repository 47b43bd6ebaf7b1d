// The banner: the program's name, version and author on rows 0 and 1 of a
// cleared screen, drawn before a front end starts and again when it ends.
#pragma once

void DisplayInfo();
