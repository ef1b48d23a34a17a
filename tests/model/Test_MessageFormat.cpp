#include "model/MessageFormat.h"

#include <gtest/gtest.h>

TEST(FormatMessage, FillsDirectivesInOrderAndNeverFails) {
    struct TCase {
        const char* Fmt;
        TFormatArgs Args;
        const char* Expected;
    };
    const TCase cases[] = {
        {"No placeholders", {}, "No placeholders"},
        {"Item \"%s\" is in \"%s\".", {"Buy milk", "Home"}, "Item \"Buy milk\" is in \"Home\"."},
        {"%d of %d", {3, 10}, "3 of 10"},
        {"100%% done", {}, "100% done"},
        // A directive with nothing left to fill stays as written.
        {"%s and %s", {"one"}, "one and %s"},
        {"%d", {}, "%d"},
        // Arguments are text, never formats.
        {"Title: %s", {"50% %s %d %%"}, "Title: 50% %s %d %%"},
        // Other sequences and a trailing percent sign stay.
        {"%x %5d %", {7}, "%x %5d %"},
        {"%s", {std::string()}, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatMessage(c.Fmt, c.Args), c.Expected) << c.Fmt;
}

TEST(TrimText, RemovesBlanksAndControlCharactersAtBothEnds) {
    EXPECT_EQ(TrimText("  word  "), "word");
    EXPECT_EQ(TrimText("\t\r\n word \x01"), "word");
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText(""), "");
    EXPECT_EQ(TrimText(" two  words "), "two  words");
    EXPECT_EQ(TrimText(" Caf\xC3\xA9 "), "Caf\xC3\xA9"); // UTF-8 bytes are not blanks
}
