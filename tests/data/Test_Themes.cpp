/*
 * Checks the built-in colour themes: their order, captions and colours, their match with the
 * colours of a fresh TSettings, and the lookup by caption. The tests only read the table, so they
 * can run in any order.
 */
#include "data/Class_Settings.h"
#include "data/Themes.h"

#include <gtest/gtest.h>

#include <string>

TEST(Themes, TheFiveThemesInMenuOrderWithTheirStoredColours) {
    struct Row {
        const char* Caption;
        TColor Border, Back, Highlight;
    };
    const Row expected[] = {
        {"Blue wave", 0xFF2222, 0xFFDFDF, 0xDF7000},     {"Greenery", 0x008000, 0xC6FFC6, 0x00AE00},
        {"Golden autumn", 0x0AAEF5, 0x9FFFFF, 0x0000DD}, {"Metallic", 0x606060, 0xEBEBEB, 0x0000FF},
        {"Warm embrace", 0x000080, 0xD9D9FF, 0x0000FF},
    };
    // Fatal on purpose: the loop indexes Themes() by the expected rows and would run past the end
    // of a shorter table.
    ASSERT_EQ(Themes().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].Caption);
        const TTheme& theme = Themes()[i];
        EXPECT_EQ(std::string(theme.Caption), expected[i].Caption);
        EXPECT_EQ(theme.BorderColor, expected[i].Border);
        EXPECT_EQ(theme.BackColor, expected[i].Back);
        EXPECT_EQ(theme.HighlightColor, expected[i].Highlight);
    }
}

TEST(Themes, BlueWaveIsTheDefaultLook) {
    const TSettings defaults;
    const TTheme* blue = ThemeByCaption("Blue wave");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->BorderColor, defaults.BorderColor);
    EXPECT_EQ(blue->BackColor, defaults.BackColor);
    EXPECT_EQ(blue->HighlightColor, defaults.HighlightColor);
}

TEST(Themes, CaptionsMatchExactly) {
    // Compares addresses, so the lookup has to return the table's own entry and not an equal copy.
    EXPECT_EQ(ThemeByCaption("Metallic"), &Themes()[3]);
    for (const char* other : {"metallic", "Metallic ", "&Metallic", "", "Blue Wave"})
        EXPECT_EQ(ThemeByCaption(other), nullptr) << other;
}
