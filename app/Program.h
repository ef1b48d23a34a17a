#pragma once

#include "model/CommandLine.h"

const char* UsageText();

// The whole life of the program: start-up, the event loop, shutdown; or,
// for a command to the running program or the list, only that.
int RunProgram(int argc, char** argv);
