#pragma once

#include <string>

struct TCommandLine {
    std::string DataDir;
    bool Help = false;
    bool Version = false;
    std::string Error; // set when the command line cannot be used
};

TCommandLine ParseCommandLine(int argc, char** argv);
const char* UsageText();

// The whole life of the program: start-up, the event loop, shutdown.
int RunProgram(int argc, char** argv);
