// Reads any bytes as a settings file. Besides not crashing or hanging, what
// was applied must survive being written and read back unchanged.
#include "data/Class_Settings.h"
#include "data/FileIO.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // As the file reader hands it over: cut at a NUL, Windows-1252 unless UTF-8.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    if (!IsValidUtf8(text))
        text = Cp1252ToUtf8(text);
    TSettings settings;
    settings.ReadText(text);
    TSettings back;
    if (back.ReadText(settings.FormatText()) != TSettingsLoad::Applied ||
        !back.SameValues(settings))
        __builtin_trap();
    return 0;
}
