#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/SingleInstance.h"

// For tests: no other instance ever runs.
class TNullInstance : public ISingleInstance {
public:
    TSent Send(const TInstanceRequest&, TInstanceReply&) override { return TSent::NoInstance; }
    TSent WakeOrListen(const TInstanceRequest&, TInstanceReply&, THandler) override {
        return TSent::NoInstance;
    }
};
