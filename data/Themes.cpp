/*
 * Keeps the built-in colour themes in one table and looks a theme up by its caption.
 */
#include "data/Themes.h"

const std::array<TTheme, 5>& Themes() {
    // Stored as 0x00BBGGRR; "Blue wave" is the default look.
    static const std::array<TTheme, 5> themes = {{
        {"Blue wave", 0xFF2222, 0xFFDFDF, 0xDF7000},
        {"Greenery", 0x008000, 0xC6FFC6, 0x00AE00},
        {"Golden autumn", 0x0AAEF5, 0x9FFFFF, 0x0000DD},
        {"Metallic", 0x606060, 0xEBEBEB, 0x0000FF},
        {"Warm embrace", 0x000080, 0xD9D9FF, 0x0000FF},
    }};
    return themes;
}

const TTheme* ThemeByCaption(const std::string& caption) {
    // The returned pointer leads into the static table: it stays valid while the program runs and
    // must not be freed.
    for (const TTheme& theme : Themes())
        if (caption == theme.Caption)
            return &theme;
    return nullptr;
}
