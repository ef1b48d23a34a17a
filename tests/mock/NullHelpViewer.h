#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/HelpViewer.h"

#include <string>

// For tests: shows nothing, remembers the requests.
class TNullHelpViewer : public IHelpViewer {
public:
    void ShowTopic(const std::string& request) override {
        LastRequest = request;
        ++Requests;
    }
    std::string LastRequest;
    int Requests = 0;
};
