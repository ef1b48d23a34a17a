#include "platform/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

TFontWarmUp::TFontWarmUp() {
    try {
        FThread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: the font configuration loads when first needed.
    }
}

TFontWarmUp::~TFontWarmUp() {
    Wait();
}

void TFontWarmUp::Wait() {
    if (FThread.joinable())
        FThread.join();
}
