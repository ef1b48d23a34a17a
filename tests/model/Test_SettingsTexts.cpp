/*
 * Checks the small text and list helpers of the settings: the example for a date pattern, the
 * offered formats, the shortened font name and the target of a move in a list. They are plain
 * functions without shared state, so each test passes values in and compares what comes back. The
 * current time is an argument as well, which keeps the example texts fixed.
 */
#include "data/DateTime.h"
#include "model/SettingsTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Tuesday 14 May 2024, 09:05.
double May14() {
    // The time is a fraction of a day: 545 minutes of 1440.
    return EncodeDate(2024, 5, 14) + (9 * 60 + 5) / 1440.0;
}
} // namespace

TEST(SettingsTexts, DateExampleShowsTodayAndYesterdayByThePattern) {
    // The default locale data has the English day and month names.
    const TDateLocaleData english;
    EXPECT_EQ(DateExampleText("mm/dd/yyyy (ddd)", May14(), english),
              "Today is 05/14/2024 (Tue),\r\nYesterday is 05/13/2024 (Mon).");
    EXPECT_EQ(DateExampleText("dd mmm (ddd), hh:nn", May14(), english),
              "Today is 14 May (Tue), 09:05,\r\nYesterday is 13 May (Mon), 09:05.");
}

TEST(SettingsTexts, DateExampleTakesAnyPatternAsTyped) {
    const TDateLocaleData english;
    // Half-typed, unbalanced and directive-looking patterns cannot break the text.
    EXPECT_EQ(DateExampleText("'dd", May14(), english), "Today is dd,\r\nYesterday is dd.");
    // A pattern that yields a directive is shown, never read as a format.
    EXPECT_EQ(DateExampleText("'%s'", May14(), english), "Today is %s,\r\nYesterday is %s.");
    // A separator left at the end is kept as typed.
    EXPECT_EQ(DateExampleText("yyyy-", May14(), english), "Today is 2024-,\r\nYesterday is 2024-.");
}

TEST(SettingsTexts, TheTwelveChoicesUseOnlyTheOfferedSpecifiers) {
    const auto& choices = DateTimeFormatChoices();
    EXPECT_EQ(std::string(choices[0]), "mmm dd (ddd)");
    EXPECT_EQ(std::string(choices[2]), "mm/dd/yyyy (ddd)");
    EXPECT_EQ(std::string(choices[11]), "dd mmm yyyy (ddd), hh:nn");
}

TEST(SettingsTexts, StoredFaceNameKeepsAtMost31Characters) {
    EXPECT_EQ(StoredFaceName("DejaVu Sans"), "DejaVu Sans");
    const std::string exactly31(31, 'a');
    EXPECT_EQ(StoredFaceName(exactly31), exactly31);
    EXPECT_EQ(StoredFaceName(exactly31 + "bc"), exactly31);
    // 30 letters and then two-byte letters: the 31st is kept whole.
    const std::string thirty(30, 'x');
    // Letters are counted, not bytes: the result has 31 letters in 32 bytes, and cutting at byte
    // 31 would split the last one.
    EXPECT_EQ(StoredFaceName(thirty + "\xC3\xA9\xC3\xA9"), thirty + "\xC3\xA9");
    EXPECT_EQ(StoredFaceName(""), "");
}

TEST(SettingsTexts, MoveTargetStopsAtTheEndsAndWithoutSelection) {
    struct Case {
        int Selected, Count;
        bool Up;
        int Target;
    };
    // A target of -1 means no move. It also covers no selection (-1) and a selection just past the
    // end (5 of 5).
    const Case cases[] = {
        {0, 5, true, -1}, {0, 5, false, 1},  {4, 5, false, -1},  {4, 5, true, 3},
        {2, 5, true, 1},  {-1, 5, true, -1}, {-1, 5, false, -1}, {5, 5, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveTarget(c.Selected, c.Count, c.Up), c.Target)
            << c.Selected << (c.Up ? " up" : " down");
}
