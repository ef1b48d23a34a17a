/*
 * Checks the object text format at each level, from single values up to whole files. ParseInt32,
 * the name tables and AppendStringLiteral handle one value each; TObjectTextWriter adds property
 * lines between its header and the closing end. ParseObjectText goes the other way and fills a
 * TObjectText with properties, each with its path, typed value and line number, or fails with a
 * message that begins with the line. The reader accepts more than the writer produces, so reading
 * and writing have separate tables of cases. Literal and ParseOk wrap the two directions for the
 * tests.
 */
#include "data/SettingsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(SettingsText, IntegerRules) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    // A decimal has to fit a signed 32-bit integer, while a hexadecimal number may use all 32
    // bits: 2147483648 fails, but $FFFFFFFF gives -1. Leading zeros do not count towards the size.
    // Blanks are refused, so the caller has to trim.
    const Case cases[] = {
        {"0", true, 0},
        {"15", true, 15},
        {"-12", true, -12},
        {"+7", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999999", false, 0},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"$7FFFFFFF", true, 2147483647},
        {"$FFFFFFFF", true, -1}, // a 32-bit pattern
        {"$0000000000FF", true, 255},
        {"$100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"12a", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"abc", false, 0},
        {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        // The odd starting value shows that a failed parse leaves the output alone, so a caller
        // can put a default there first.
        std::int32_t value = 12345;
        EXPECT_EQ(ParseInt32(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
    }
}

std::string Literal(const std::string& text) {
    std::string out;
    // The 4 is the indent of the lines that a long text is split into; a text that fits on one
    // line does not use it.
    AppendStringLiteral(out, text, 4);
    return out;
}

TEST(SettingsText, StringLiteralsUseQuotedRunsAndCodes) {
    struct Case {
        std::string text, written;
    };
    // A quote is written as the code #39 and not doubled. Up to 64 characters stay on the
    // property's own line; from 65 on, each part gets a new line. The text with a null byte is
    // built with its length, since it would otherwise end at the null.
    const Case cases[] = {
        {"Verdana", "'Verdana'"},
        {"It's", "'It'#39's'"},
        {"'", "#39"},
        {"''x", "#39#39'x'"},
        {"a\tb", "'a'#9'b'"},
        {"line\r\nnext", "'line'#13#10'next'"},
        {std::string("a\0b", 3), "'a'#0'b'"},
        {"", "''"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC",
         "'Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC'"},
        {std::string(64, 'x'), "'" + std::string(64, 'x') + "'"},
        {std::string(65, 'x'), "\r\n    '" + std::string(64, 'x') + "' +\r\n    'x'"},
        // The cut counts characters, not bytes, and a code counts as one.
        {std::string(63, 'x') + "'y", "\r\n    '" + std::string(63, 'x') + "'#39 +\r\n    'y'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Literal(c.text), c.written) << c.text;

    // 70 characters of two bytes each have to split into 64 and 6. A cut that counted bytes would
    // come after 32 characters, and at an odd limit it could split a character.
    std::string umlauts;
    for (int i = 0; i < 70; ++i)
        umlauts += "\xC3\xA4";
    std::string first, rest;
    for (int i = 0; i < 64; ++i)
        first += "\xC3\xA4";
    for (int i = 0; i < 6; ++i)
        rest += "\xC3\xA4";
    EXPECT_EQ(Literal(umlauts), "\r\n    '" + first + "' +\r\n    '" + rest + "'");
}

TEST(SettingsText, WriterLaysOutLinesWithCrLf) {
    // The constructor supplies the header line and Finish the closing end; the calls in between
    // appear in the order they are made.
    TObjectTextWriter w("TSettings");
    w.Integer("Left", -5);
    w.Boolean("AutoRun", true);
    w.Color("BorderColor", 0xFF2222);
    w.Color("BackColor", 0xFFFFFF);
    w.Color("X", 0x1FFFFFFF); // clNone has no written name
    // The top bit is set, so 0xFF00000F comes out as the negative number -16777201.
    w.Color("Y", 0xFF00000F); // nor has a system colour
    w.Charset("F.Charset", 0);
    w.Charset("G.Charset", 3);
    w.FontStyle("F.Style", 0);
    // The names follow a fixed order in the file, whatever the order in which the flags were
    // combined.
    w.FontStyle("G.Style", fsStrikeOut | fsBold | fsItalic | fsUnderline);
    w.FontStyle("H.Style", fsItalic | fsBold);
    w.String("Name", "Tahoma");
    // The empty entry has to be written as '', or the entries after it would move up when read.
    w.StringList("L.Strings", {"1", "", "It's"});
    EXPECT_EQ(w.Finish(), "object TSettings\r\n"
                          "  Left = -5\r\n"
                          "  AutoRun = True\r\n"
                          "  BorderColor = 16720418\r\n"
                          "  BackColor = clWhite\r\n"
                          "  X = 536870911\r\n"
                          "  Y = -16777201\r\n"
                          "  F.Charset = ANSI_CHARSET\r\n"
                          "  G.Charset = 3\r\n"
                          "  F.Style = []\r\n"
                          "  G.Style = [fsBold, fsItalic, fsUnderline, fsStrikeOut]\r\n"
                          "  H.Style = [fsBold, fsItalic]\r\n"
                          "  Name = 'Tahoma'\r\n"
                          "  L.Strings = (\r\n"
                          "    '1'\r\n"
                          "    ''\r\n"
                          "    'It'#39's')\r\n"
                          "end\r\n");
}

TEST(SettingsText, NamedValuesTables) {
    TColor color = 0;
    // Reading knows more names than writing uses, system colours and clNone among them, and
    // ignores letter case. The system colours carry FF in the top byte, as in 0xFF00000F for
    // clBtnFace.
    const std::pair<const char*, TColor> colors[] = {
        {"clWhite", 0xFFFFFF},      {"CLRED", 0x0000FF},       {"clgreen", 0x008000},
        {"clMoneyGreen", 0xC0DCC0}, {"clMedGray", 0xA4A0A0},   {"clScrollBar", 0xFF000000},
        {"clBtnFace", 0xFF00000F},  {"clMenuBar", 0xFF00001E}, {"clHotLight", 0xFF00001A},
        {"clNone", 0x1FFFFFFF},     {"cldefault", 0x20000000},
    };
    for (const auto& [name, value] : colors) {
        ASSERT_TRUE(IdentToColor(name, color)) << name;
        EXPECT_EQ(color, value) << name;
    }
    EXPECT_FALSE(IdentToColor("clOrange", color));
    EXPECT_STREQ(ColorToIdent(0x808080), "clGray");
    // A null result tells the writer to fall back to the number, so these colours are read by name
    // but never written by name.
    EXPECT_EQ(ColorToIdent(0xFF00000F), nullptr);
    EXPECT_EQ(ColorToIdent(0x1FFFFFFF), nullptr);

    int charset = -1;
    ASSERT_TRUE(IdentToCharset("oem_charset", charset));
    EXPECT_EQ(charset, 255);
    EXPECT_FALSE(IdentToCharset("UTF8_CHARSET", charset));
    EXPECT_STREQ(CharsetToIdent(238), "EASTEUROPE_CHARSET");
    // A charset without a name also gives null and ends up as a number in the file.
    EXPECT_EQ(CharsetToIdent(3), nullptr);

    TFontPitch pitch = TFontPitch::fpDefault;
    ASSERT_TRUE(IdentToFontPitch("FPFIXED", pitch));
    EXPECT_EQ(pitch, TFontPitch::fpFixed);
    unsigned bit = 0;
    ASSERT_TRUE(IdentToFontStyle("fsstrikeout", bit));
    EXPECT_EQ(bit, unsigned(fsStrikeOut));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller still gets the object, so tests check the number of properties before they index
// them.
TObjectText ParseOk(const std::string& text) {
    TObjectText object;
    std::string error;
    EXPECT_TRUE(ParseObjectText(text, object, &error)) << error << "\n" << text;
    return object;
}

TEST(SettingsText, ReaderTakesEveryValueKind) {
    TObjectText o = ParseOk("object TSettings\r\n"
                            "  A = 12\r\n"
                            "  B = -3\r\n"
                            "  C = $1F\r\n"
                            "  D = 1.5E3\r\n"
                            "  E = clRed\r\n"
                            "  F = []\r\n"
                            "  G = [fsBold , fsItalic]\r\n"
                            "  H = 'x'\r\n"
                            "  I = (\r\n    '1'\r\n    '2')\r\n"
                            "  J = ()\r\n"
                            "  K = 99999999999\r\n"
                            "  Font . Height = 4\r\n"
                            "end\r\n");
    using K = TTextValue::TKind;
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(o.Properties.size(), 12u);
    EXPECT_EQ(o.ClassName, "TSettings");
    EXPECT_EQ(o.ObjectName, "");
    const auto& p = o.Properties;
    EXPECT_EQ(p[0].Value.Kind, K::Integer);
    EXPECT_EQ(p[0].Value.Integer, 12);
    // Lines count from 1, and the header is the first.
    EXPECT_EQ(p[0].Line, 2);
    EXPECT_EQ(p[1].Value.Integer, -3);
    EXPECT_EQ(p[2].Value.Integer, 31);
    EXPECT_EQ(p[3].Value.Kind, K::Float);
    EXPECT_EQ(p[4].Value.Kind, K::Ident);
    EXPECT_EQ(p[4].Value.Text, "clRed");
    EXPECT_EQ(p[5].Value.Kind, K::Set);
    EXPECT_TRUE(p[5].Value.Names.empty());
    EXPECT_EQ(p[6].Value.Names, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_EQ(p[7].Value.Kind, K::String);
    EXPECT_EQ(p[7].Value.Text, "x");
    EXPECT_EQ(p[8].Value.Kind, K::List);
    ASSERT_EQ(p[8].Value.Items.size(), 2u);
    EXPECT_EQ(p[8].Value.Items[1].Text, "2");
    EXPECT_EQ(p[9].Value.Kind, K::List);
    EXPECT_TRUE(p[9].Value.Items.empty());
    EXPECT_EQ(p[10].Value.Kind, K::Integer);
    // A number that is too large is still well formed. The reader only marks it, and refusing it
    // is left to whoever applies the value.
    EXPECT_FALSE(p[10].Value.IntegerFits);
    EXPECT_EQ(p[11].Path, "Font.Height");
    EXPECT_EQ(p[11].Line, 15);
}

TEST(SettingsText, ReaderIsLenientAboutLayoutCaseAndNames) {
    // Blanks and line breaks anywhere between tokens, keywords in any case,
    // an object name before the class, LF-only line ends.
    TObjectText o = ParseOk("OBJECT Main:TSettings Opacity\n=\n\n 50 FieldsFont\n.\nName=\n'A'End");
    EXPECT_EQ(o.ObjectName, "Main");
    EXPECT_EQ(o.ClassName, "TSettings");
    ASSERT_EQ(o.Properties.size(), 2u);
    EXPECT_EQ(o.Properties[0].Value.Integer, 50);
    EXPECT_EQ(o.Properties[1].Path, "FieldsFont.Name");
    EXPECT_EQ(o.Properties[1].Value.Text, "A");
    EXPECT_EQ(ParseOk("object x: y end").ClassName, "y");
    // The three bytes in front are the UTF-8 byte order mark, which must not become part of the
    // first word.
    EXPECT_EQ(ParseOk("\xEF\xBB\xBFobject TSettings\r\nend\r\n").ClassName, "TSettings");
}

TEST(SettingsText, ReaderDecodesStrings) {
    struct Case {
        const char* literal;
        std::string text;
    };
    // Inside quotes a doubled quote stands for one; codes may be decimal or hexadecimal, so
    // #65#$42 is AB. 55357 and 56832 are the halves D83D and DE00, which combine to U+1F600.
    // 1114111 is 10FFFF, the highest code point.
    const Case cases[] = {
        {"'It''s'", "It's"},
        {"'It'#39's'", "It's"},
        {"''''", "'"},
        {"''", ""},
        {"#65#$42'C'", "ABC"},
        {"'a' + \r\n  'b' +\n'c'", "abc"},
        {"'a'#13#10'b'", "a\r\nb"},
        {"#233", "\xC3\xA9"}, // codes below 256 are code points too
        {"'Euro '#8364", "Euro \xE2\x82\xAC"},
        {"#55357#56832", "\xF0\x9F\x98\x80"}, // a surrogate pair as a newer toolkit writes it
        {"'x'#55357 +\r\n    #56832", "x\xF0\x9F\x98\x80"}, // even split at a join
        {"#55357'x'", "\xEF\xBF\xBDx"},                     // a lone half becomes U+FFFD
        {"#56832", "\xEF\xBF\xBD"},
        {"#1114111", "\xF4\x8F\xBF\xBF"},
        {"'\xC3\xA4\t'", "\xC3\xA4\t"}, // a tab inside quotes is kept
    };
    for (const Case& c : cases) {
        TObjectText o = ParseOk(std::string("object T\r\n  S = ") + c.literal + "\r\nend\r\n");
        ASSERT_EQ(o.Properties.size(), 1u) << c.literal;
        EXPECT_EQ(o.Properties[0].Value.Text, c.text) << c.literal;
    }
}

TEST(SettingsText, BrokenTextsAreRejectedWithTheirLine) {
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"", 1},
        {"   \r\n", 2},
        {"object", 1},
        {"object TSettings", 1},
        {"thing TSettings end", 1},
        {"object TSettings\r\n  Opacity = 5\r\n", 3},
        {"object TSettings\r\n  Opacity 5\r\nend", 2},
        {"object TSettings\r\n  Opacity =\r\nend", 3},
        {"object TSettings\r\n  Caption = 'abc\r\nend", 2},
        {"object TSettings\r\n  Caption = 'abc", 2},
        {"object TSettings\r\n  Caption = 'a' +\r\nend", 3},
        {"object TSettings\r\n  Caption = 'a' + 5\r\nend", 2},
        {"object TSettings\r\n  Caption = #\r\nend", 2},
        {"object TSettings\r\n  Caption = #1114112\r\nend", 2},
        {"object TSettings\r\n  Caption = #99999999999999999999\r\nend", 2},
        {"object TSettings\r\n  L = (\r\n 'a'\r\n", 4},
        {"object TSettings\r\n  L = (('a'))\r\nend", 2},
        {"object TSettings\r\n  S = [a,\r\nend", 3},
        {"object TSettings\r\n  S = [a b]\r\nend", 2},
        {"object TSettings\r\n  X. = 5\r\nend", 2},
        {"object TSettings\r\n  X = -\r\nend", 2},
        {"object TSettings\r\n  X = $\r\nend", 2},
        {"object TSettings\r\n  X = $G\r\nend", 2},
        {"object TSettings\r\n  X = 5 6\r\nend", 2},
        {"object TSettings\r\n  'X' = 5\r\nend", 2},
        {"object TSettings\r\n  X = \xC3\xA4\r\nend", 2},
        {"object TSettings\r\n  X = 1\0\r\nend"s, 2},
        {"object TSettings\r\nend\r\nobject TSettings\r\nend\r\n", 3},
    };
    for (const Case& c : cases) {
        TObjectText o;
        std::string error;
        EXPECT_FALSE(ParseObjectText(c.text, o, &error)) << c.text;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u)
            << c.text << " -> " << error;
    }
}

TEST(SettingsText, FileCutAnywhereIsWellFormedOnlyWithItsEnd) {
    // Holds a set, a joined string and a list, so the cuts fall inside each kind of value that
    // spans several tokens.
    const std::string text = "object TSettings\r\n"
                             "  Opacity = 95\r\n"
                             "  TitleFont.Style = [fsBold, fsItalic]\r\n"
                             "  ListCaption = 'It'#39's' +\r\n"
                             "    ' mine'\r\n"
                             "  CurListIDs.Strings = (\r\n"
                             "    '0'\r\n"
                             "    '1')\r\n"
                             "end\r\n";
    // Points just past the word end. The line break after it is not needed, but one letter less
    // and the object is unfinished.
    const std::size_t endAt = text.rfind("end") + 3;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // A new object for each cut, so nothing from a longer or shorter text carries over.
        TObjectText o;
        EXPECT_EQ(ParseObjectText(text.substr(0, cut), o), cut >= endAt) << cut;
    }
}

TEST(SettingsText, HostileInputsEndWithoutHarm) {
    // 100,000 joins in one value.
    std::string joins = "object T\r\n  S = 'a'";
    for (int i = 0; i < 100000; ++i)
        joins += " +\r\n'a'";
    joins += "\r\nend\r\n";
    TObjectText o;
    ASSERT_TRUE(ParseObjectText(joins, o));
    // One a from the first literal and one from each of the 100,000 joins.
    EXPECT_EQ(o.Properties[0].Value.Text.size(), 100001u);

    // 100,000 opening brackets: refused at the second, no recursion.
    std::string nested = "object T\r\n  S = " + std::string(100000, '(') + "\r\nend\r\n";
    EXPECT_FALSE(ParseObjectText(nested, o));
    std::string sets = "object T\r\n  S = " + std::string(100000, '[') + "\r\nend\r\n";
    EXPECT_FALSE(ParseObjectText(sets, o));

    // A 10 MB literal, and an unterminated one.
    std::string big = "object T\r\n  S = '" + std::string(10 << 20, 'x') + "'\r\nend\r\n";
    ASSERT_TRUE(ParseObjectText(big, o));
    // The same object served the calls before, so this size also shows that a new parse replaces
    // the earlier properties and does not add to them.
    EXPECT_EQ(o.Properties[0].Value.Text.size(), std::size_t(10 << 20));
    // The text ends with the quote, CR LF, end and CR LF, which makes eight characters, so this
    // position is the quote. Without it the string runs into the line end.
    big.erase(big.size() - 8, 1); // the closing quote
    EXPECT_FALSE(ParseObjectText(big, o));

    // A ten-million-digit integer is well formed but fits no property.
    std::string digits = "object T\r\n  N = " + std::string(10000000, '9') + "\r\nend\r\n";
    ASSERT_TRUE(ParseObjectText(digits, o));
    // The number must be marked as too large and must not wrap round to some value that seems to
    // fit.
    EXPECT_FALSE(o.Properties[0].Value.IntegerFits);
}

} // namespace
