#pragma once

#include "data/Class_Settings.h"

#include <array>
#include <string>

// A colour theme: the three colours it gives the settings, nothing else.
struct TTheme {
    const char* Caption;
    TColor BorderColor;
    TColor BackColor;
    TColor HighlightColor;
};

// The themes of the "Change Theme" menu, in menu order.
const std::array<TTheme, 5>& Themes();

// The first theme whose caption equals `caption` exactly (letter case counts),
// or null.
const TTheme* ThemeByCaption(const std::string& caption);
