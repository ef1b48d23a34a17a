// Reads any bytes as a settings file. Besides not crashing or hanging, what
// was applied must survive being written and read back unchanged, but for the
// one rule of the format that drops values: an empty ListCaption or
// DateTimeFormat is not written, so it reads back as the default.
#include "data/Class_Settings.h"
#include "data/FileIO.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // As the file reader hands it over.
    std::string text = DecodeFileText(std::string(reinterpret_cast<const char*>(data), size));
    TSettings settings;
    settings.ReadText(text);
    TSettings expected = settings;
    const TSettings defaults;
    if (expected.ListCaption.empty())
        expected.ListCaption = defaults.ListCaption;
    if (expected.DateTimeFormat.empty())
        expected.DateTimeFormat = defaults.DateTimeFormat;
    TSettings back;
    if (back.ReadText(settings.FormatText()) != TSettingsLoad::Applied ||
        !back.SameValues(expected))
        __builtin_trap();
    return 0;
}
