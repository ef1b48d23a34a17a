#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/SingleInstance.h"

// For tests: no other instance ever runs.
class TNullInstance : public ISingleInstance {
public:
    bool WakeOrListen(const TInstanceMessage&, THandler) override { return false; }
};
