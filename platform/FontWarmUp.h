#pragma once

#include <thread>

// Loads the system's font configuration on a second thread, so that the
// first text the window lays out does not wait for it. Wait() before Qt
// first touches fonts: a load that both threads start is done twice.
class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;
    void Wait();

private:
    std::thread FThread;
};
