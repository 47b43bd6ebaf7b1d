// The import front end, started with /I.
#pragma once

void ImportProgram();
