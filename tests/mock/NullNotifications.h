#pragma once

#include "platform/Notifications.h"

#include <vector>

// For tests: a notification server that keeps what it is shown; the test
// answers for the user through OnAction and OnClosed.
class TNullNotifications : public IDesktopNotifications {
public:
    bool Available() override { return IsAvailable; }
    unsigned Notify(const TNotification& notification) override {
        Shown.push_back(notification);
        return notification.ReplacesId ? notification.ReplacesId : NextId++;
    }
    void Close(unsigned id) override { Closed.push_back(id); }
    std::vector<TNotification> Shown;
    std::vector<unsigned> Closed;
    bool IsAvailable = true;
    unsigned NextId = 1;
};
