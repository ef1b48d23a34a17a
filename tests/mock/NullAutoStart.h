#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/AutoStart.h"

#include <string>

// For tests: remembers what it was asked to do.
class TNullAutoStart : public IAutoStart {
public:
    bool Enable(const std::string& programPath, std::string* = nullptr) override {
        Enabled = true;
        Path = programPath;
        return true;
    }
    bool Disable(std::string* = nullptr) override {
        Enabled = false;
        return true;
    }
    bool Enabled = false;
    std::string Path;
};
