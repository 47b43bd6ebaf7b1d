// The configuration program, started with /C.
#pragma once

void ConfigProgram();
