#pragma once

// The regional number format in force. The program sets it from the user's
// locale at start; tests set it directly.
struct TFormatSettings {
    char DecimalSeparator = '.';
};

TFormatSettings& FormatSettings();
