/*
 * Checks that settings survive the way from a TSettings object to text or file and back, and that
 * bad input ends in the expected load result. FormatText turns the values into text and ReadText
 * applies such text; Save and the constructor with a path do the same through a file. ExampleFile
 * is the reference text, and ExampleSettings, ExampleWith and TempDir prepare matching objects,
 * altered copies and scratch files. Values that a text leaves out keep their defaults. The later
 * tests work on the values directly: field order, custom colours, the current list and the window
 * bounds.
 */
#include "data/Class_Settings.h"
#include "data/FileIO.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The file after a first run with the defaults and two items in the current list.
const char* const ExampleFile = "object TSettings\r\n"
                                "  BorderColor = 16720418\r\n"
                                "  BackColor = 16768991\r\n"
                                "  HighlightColor = 14643200\r\n"
                                "  MarginSpacing = 15\r\n"
                                "  ItemSpacing = 8\r\n"
                                "  LineSpacing = 3\r\n"
                                "  Opacity = 95\r\n"
                                "  TitleFont.Charset = ANSI_CHARSET\r\n"
                                "  TitleFont.Color = clBlack\r\n"
                                "  TitleFont.Height = -12\r\n"
                                "  TitleFont.Name = 'Verdana'\r\n"
                                "  TitleFont.Style = [fsBold]\r\n"
                                "  FieldsFont.Charset = ANSI_CHARSET\r\n"
                                "  FieldsFont.Color = clGray\r\n"
                                "  FieldsFont.Height = -11\r\n"
                                "  FieldsFont.Name = 'Verdana'\r\n"
                                "  FieldsFont.Style = []\r\n"
                                "  Left = 450\r\n"
                                "  Top = 100\r\n"
                                "  Width = 250\r\n"
                                "  Height = 350\r\n"
                                "  DeadlineShow = True\r\n"
                                "  DueDaysShow = True\r\n"
                                "  CategoryShow = True\r\n"
                                "  CreationShow = False\r\n"
                                "  EditionShow = False\r\n"
                                "  DeadlineOrder = 0\r\n"
                                "  DueDaysOrder = 1\r\n"
                                "  CategoryOrder = 2\r\n"
                                "  CreationOrder = 3\r\n"
                                "  EditionOrder = 4\r\n"
                                "  AutoRun = True\r\n"
                                "  AutoHighlight = True\r\n"
                                "  DueDays = 3\r\n"
                                "  DateTimeFormat = 'mm/dd/yyyy (ddd)'\r\n"
                                "  ListCaption = 'My To-Do List'\r\n"
                                "  CustColors.Strings = (\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215'\r\n"
                                "    '16777215')\r\n"
                                "  FirstTimeRun = False\r\n"
                                "  RolledUp = False\r\n"
                                "  ButtonsHidden = False\r\n"
                                "  ShowUncateged = True\r\n"
                                "  CurListIDs.Strings = (\r\n"
                                "    '0'\r\n"
                                "    '1')\r\n"
                                "  TopMost = True\r\n"
                                "  AddToHiddenCategInfo = True\r\n"
                                "  EditToHiddenCategInfo = True\r\n"
                                "end\r\n";

// Sets just the values in which ExampleFile differs from a new object; the rest of that text must
// come from the defaults. A changed default therefore breaks the byte-for-byte test.
TSettings ExampleSettings() {
    TSettings s;
    TCustomColorTable white;
    // 0xFFFFFF is 16777215, the number that stands sixteen times in the CustColors list of the
    // example.
    white.fill(0xFFFFFF);
    s.SetCustomColors(white);
    s.CurListIDs = {"0", "1"};
    s.FirstTimeRun = false;
    return s;
}

// Replaces the line that starts with `prefix` (after its indent) in the example.
std::string ExampleWith(const std::string& prefix, const std::string& line) {
    // Works on a copy, so one test's change never reaches the next.
    std::string text = ExampleFile;
    // Takes the first match, and the two blanks tie it to the indent of a property line. The
    // prefix has to occur: with npos as the position, replace would throw std::out_of_range.
    std::size_t at = text.find("  " + prefix);
    EXPECT_NE(at, std::string::npos) << prefix;
    // Stops before the line break, which stays in place, so the lines after it keep their numbers.
    // The new line has to bring its own indent.
    std::size_t end = text.find("\r\n", at);
    return text.replace(at, end - at, line);
}

// Owns a folder of its own for one test and removes it with its contents when the test's scope
// ends, also when an ASSERT leaves the test early.
class TempDir {
public:
    TempDir() {
        // Has to be a writable array and not a pointer to a literal, because mkdtemp puts the
        // unique name over the six X characters in place.
        char tmpl[] = "/tmp/tickwell-settings-XXXXXX";
        FPath = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + FPath + "'").c_str()); }
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps CR LF and 8-bit bytes as given. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before a test opens the file again.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the raw bytes with no line-end conversion. A file that cannot be opened gives an empty
// text, which then fails the caller's comparison.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Settings, ExampleFileWrittenByteForByteAndReadBack) {
    TSettings written = ExampleSettings();
    // Compares the whole text, so the order of the properties, the indents and the line ends are
    // all part of what is checked.
    EXPECT_EQ(written.FormatText(), ExampleFile);

    TSettings read;
    EXPECT_EQ(read.ReadText(ExampleFile), TSettingsLoad::Applied);
    EXPECT_TRUE(read.SameValues(written));
    // Guards the line above: a SameValues that returned true for anything would fail here, as the
    // example differs from the defaults in its lists and FirstTimeRun.
    EXPECT_FALSE(read.SameValues(TSettings()));
}

TEST(Settings, SaveWritesFormatTextAndLoadReadsItBack) {
    TempDir dir;
    // The constructor loads at once, so the result can be asked for straight away. A file that is
    // not there counts as Missing and leaves the defaults.
    TSettings s(dir.File("settings.cfg"));
    EXPECT_EQ(s.LoadResult(), TSettingsLoad::Missing);
    EXPECT_TRUE(s.SameValues(TSettings()));
    // Mixes characters of two and three bytes with a quote and a tab, which the writer cannot
    // simply put between quotes: they become #39 and #9.
    s.ListCaption = "Caf\xC3\xA9 \xE2\x80\x94 It's\tdone";
    // Sets all six font parts, including a pitch other than the default, since the pitch line is
    // written in that case only.
    s.TitleFont = {204, 0x123456, -20, "DejaVu Sans", fsItalic | fsUnderline, TFontPitch::fpFixed};
    s.Opacity = 40;
    std::string error;
    // An ASSERT, since the comparisons below mean nothing if no file was written.
    ASSERT_TRUE(s.Save(&error)) << error;
    EXPECT_EQ(ReadBytes(s.FileName()), s.FormatText());

    TSettings again(dir.File("settings.cfg"));
    EXPECT_EQ(again.LoadResult(), TSettingsLoad::Applied);
    EXPECT_TRUE(again.SameValues(s));
}

TEST(Settings, LoadOutcomes) {
    TempDir dir;
    // A file brought from Windows in its 8-bit code page.
    WriteBytes(dir.File("cp1252.cfg"), "object TSettings\r\n  ListCaption = 'Caf\xE9'\r\nend\r\n");
    TSettings cp1252(dir.File("cp1252.cfg"));
    EXPECT_EQ(cp1252.LoadResult(), TSettingsLoad::Applied);
    // The single byte E9 is not valid UTF-8 here, so the text is taken as Windows-1252, where it
    // is an e with an acute accent, and is converted to the two bytes C3 A9.
    EXPECT_EQ(cp1252.ListCaption, "Caf\xC3\xA9");

    WriteBytes(dir.File("broken.cfg"),
               "object TSettings\r\n  Opacity = 10\r\n  Top = 'x\r\nend\r\n");
    TSettings broken(dir.File("broken.cfg"));
    EXPECT_EQ(broken.LoadResult(), TSettingsLoad::NotWellFormed);
    EXPECT_NE(broken.LoadError().find("line 3"), std::string::npos) << broken.LoadError();
    // Opacity = 10 stands before the broken line and still is not applied: parsing has to succeed
    // for the whole text before the first value is set.
    EXPECT_TRUE(broken.SameValues(TSettings()));

    WriteBytes(dir.File("stops.cfg"),
               "object TSettings\r\n  Opacity = 10\r\n  Top = 'x'\r\nend\r\n");
    TSettings stops(dir.File("stops.cfg"));
    EXPECT_EQ(stops.LoadResult(), TSettingsLoad::Stopped);
    EXPECT_NE(stops.LoadError().find("line 3"), std::string::npos) << stops.LoadError();
    EXPECT_EQ(stops.Opacity, 10);

    // A folder in the file's place exists but cannot be read as a file.
    ASSERT_EQ(mkdir(dir.File("folder.cfg").c_str(), 0700), 0);
    TSettings unreadable(dir.File("folder.cfg"));
    // Must differ from Missing: something is there but could not be read. The object still holds
    // the defaults, and LoadError gives a reason.
    EXPECT_EQ(unreadable.LoadResult(), TSettingsLoad::Unreadable);
    EXPECT_FALSE(unreadable.LoadError().empty());
    EXPECT_TRUE(unreadable.SameValues(TSettings()));
}

TEST(Settings, ColoursWrittenByNameOnlyWhenNamed) {
    struct Case {
        TColor color;
        const char* written;
    };
    // The low byte is red, so 0x0000FF is clRed. Numbers are written as signed 32-bit decimals:
    // 0xFF2222 gives 16720418, while 0xFF000005 has its top bit set and gives -16777211.
    // 0x1FFFFFFF and 0x20000000 can be read by name but are written as numbers.
    const Case cases[] = {
        {0xFFFFFF, "clWhite"},     {0x0000FF, "clRed"},       {0x008000, "clGreen"},
        {0xF0CAA6, "clSkyBlue"},   {0xFF2222, "16720418"},    {0x000001, "1"},
        {0x1FFFFFFF, "536870911"}, {0x20000000, "536870912"}, {0xFF000005, "-16777211"},
        {0xFFFFFFFF, "-1"},
    };
    for (const Case& c : cases) {
        TSettings s;
        s.BorderColor = c.color;
        std::string text = s.FormatText();
        // The line end belongs to the pattern; without it, looking for "1" would also accept a
        // longer number that starts with 1.
        EXPECT_NE(text.find(std::string("  BorderColor = ") + c.written + "\r\n"),
                  std::string::npos)
            << c.written;
        TSettings back;
        ASSERT_EQ(back.ReadText(text), TSettingsLoad::Applied) << c.written;
        // Reading back proves that the signed form loses nothing: -1 returns as 0xFFFFFFFF.
        EXPECT_EQ(back.BorderColor, c.color) << c.written;
    }
}

TEST(Settings, ValuesReadFromTheFile) {
    struct Case {
        std::string line; // replaces the line starting with its first word
        bool applies;
        TColor color; // BorderColor after reading, when it applies
    };
    // Names match in any letter case, but an unknown one fails. 4294967295 has the same bits as -1
    // and is still refused, because a decimal must fit a signed 32-bit integer. A quoted name is a
    // string and 1.0 is a float, so neither counts as a colour.
    const Case cases[] = {
        {"BorderColor = clWhite", true, 0xFFFFFF},
        {"BorderColor = CLRED", true, 0x0000FF},
        {"BorderColor = clBtnFace", true, 0xFF00000F},
        {"BorderColor = clNone", true, 0x1FFFFFFF},
        {"BorderColor = clDefault", true, 0x20000000},
        {"BorderColor = $00FF00", true, 0x00FF00},
        {"BorderColor = -16777211", true, 0xFF000005},
        {"BorderColor = clOrange", false, 0},
        {"BorderColor = 4294967295", false, 0},
        {"BorderColor = 'clRed'", false, 0},
        {"BorderColor = 1.0", false, 0},
    };
    for (const Case& c : cases) {
        TSettings s;
        std::string text = ExampleWith("BorderColor", "  " + c.line);
        ASSERT_EQ(s.ReadText(text), c.applies ? TSettingsLoad::Applied : TSettingsLoad::Stopped)
            << c.line;
        if (c.applies) {
            EXPECT_EQ(s.BorderColor, c.color) << c.line;
            // The list stands near the end of the example, so this shows that reading went on past
            // the changed line.
            EXPECT_EQ(s.CurListIDs, (std::vector<std::string>{"0", "1"})) << c.line;
        } else {
            // BorderColor is the first property in the example. Stopping there leaves nothing
            // applied, hence the plain defaults.
            EXPECT_TRUE(s.SameValues(TSettings())) << c.line;
        }
    }
}

// A property that cannot be applied: the ones before it are kept, it and all
// after it keep their defaults.
TEST(Settings, ApplyingStopsAtTheFirstPropertyThatCannotBeApplied) {
    // Groups misspelled names, values of the wrong kind, numbers out of range and paths with a
    // part too many or too few. $100000000 needs 33 bits, and a charset has to lie between 0 and
    // 255.
    const char* bad[] = {
        "  Opacitty = 3",          // misspelled
        "  Opacity = True",        // wrong kind
        "  Opacity = 99999999999", // beyond 32 bits
        "  Opacity = $100000000",
        "  Opacity = 5.5",
        "  Opacity = 'x'",
        "  Opacity.Value = 5",
        "  AutoRun = Yes",
        "  AutoRun = 1",
        "  ListCaption = Caption",
        "  TitleFont = 5",
        "  TitleFont.Weight = 5",
        "  TitleFont.Style = [fsBold, fsShadow]",
        "  TitleFont.Style = fsBold",
        "  TitleFont.Charset = 256",
        "  TitleFont.Charset = -1",
        "  TitleFont.Charset = UTF8_CHARSET",
        "  TitleFont.Pitch = fpWide",
        "  TitleFont.Name = Verdana",
        "  TitleFont.Style.X = []",
        "  CustColors = ('1')",
        "  CustColors.Lines = ('1')",
        "  CustColors.Strings = ('1' 2)",
        "  CustColors.Strings = '1'",
    };
    for (const char* line : bad) {
        std::string text = "object TSettings\r\n"
                           "  BorderColor = clGreen\r\n"
                           "  ListCaption = 'Mine'\r\n" +
                           std::string(line) +
                           "\r\n"
                           "  Left = 7\r\n"
                           "end\r\n";
        TSettings s;
        std::string why;
        EXPECT_EQ(s.ReadText(text, &why), TSettingsLoad::Stopped) << line;
        EXPECT_NE(why.find("line 4"), std::string::npos) << line << ": " << why;
        // clGreen is 0x008000. This and the caption differ from their defaults, so the checks
        // prove that the lines before the bad one were applied.
        EXPECT_EQ(s.BorderColor, 0x008000u) << line;
        EXPECT_EQ(s.ListCaption, "Mine") << line;
        // 450 is the default; a 7 here would mean that the line after the bad one was still
        // applied.
        EXPECT_EQ(s.Left, 450) << line;
        EXPECT_EQ(s.Opacity, 95) << line;
        EXPECT_EQ(s.AutoRun, true) << line;
        EXPECT_EQ(s.TitleFont, TSettings().TitleFont) << line;
        // Matters most for ('1' 2): its first item is valid, yet it must not be left behind. A
        // list is taken whole or not at all.
        EXPECT_TRUE(s.CustColors.empty()) << line;
    }
}

TEST(Settings, BrokenFileAppliesNothing) {
    // Leaves out the closing quote, so the string runs into the line end and the text is not well
    // formed.
    std::string text = ExampleWith("ListCaption", "  ListCaption = 'My To-Do List");
    // Rebuilds the header line with an extra property under it; find plus 2 skips the old header
    // and its CR LF.
    text = "object TSettings\r\n  Opacity = 10\r\n" + text.substr(text.find("\r\n") + 2);
    TSettings s;
    EXPECT_EQ(s.ReadText(text), TSettingsLoad::NotWellFormed);
    EXPECT_TRUE(s.SameValues(TSettings()));
}

TEST(Settings, MixedLetterCaseReadsTheSame) {
    // Swaps the case of each ASCII letter and leaves other bytes alone. The length stays the same,
    // so a position in this text is the same position in ExampleFile.
    std::string text;
    for (const char* p = ExampleFile; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        text += c;
    }
    // The quoted texts are data, not words: keep them as they were.
    std::string example = ExampleFile;
    // Copies each quoted stretch back, quotes included. Pairing one quote with the next works
    // because no string in the example contains a quote of its own.
    for (std::size_t q = example.find('\''); q != std::string::npos;) {
        std::size_t close = example.find('\'', q + 1);
        text.replace(q, close - q + 1, example, q, close - q + 1);
        q = example.find('\'', close + 1);
    }
    // Makes sure the swap took place; otherwise the test would just read the unchanged example.
    ASSERT_NE(text.find("OBJECT tsETTINGS"), std::string::npos);
    TSettings s;
    EXPECT_EQ(s.ReadText(text), TSettingsLoad::Applied);
    EXPECT_TRUE(s.SameValues(ExampleSettings()));
}

TEST(Settings, NamedObjectAndOtherLayoutsAreAccepted) {
    TSettings s;
    // Puts in one text what the writer never produces: an object name before the class, LF line
    // ends, several properties on a line and a hexadecimal number. The set names stand in reverse
    // order and still give the same bits.
    EXPECT_EQ(s.ReadText("object Settings1: TSettings\n"
                         "Opacity=$50 TitleFont.Style=[fsItalic,fsBold]\n"
                         "TitleFont.Pitch = fpVariable TitleFont.Size = 9\n"
                         "CurListIDs.Strings=('3'\n'1') end"),
              TSettingsLoad::Applied);
    EXPECT_EQ(s.Opacity, 0x50);
    EXPECT_EQ(s.TitleFont.Style, unsigned(fsBold | fsItalic));
    EXPECT_EQ(s.TitleFont.Pitch, TFontPitch::fpVariable);
    // A point is 1/72 inch, so 9 * 96 / 72 = 12, stored negative as the other font heights are.
    EXPECT_EQ(s.TitleFont.Height, -12); // 9 points at 96 pixels per inch
    // The order of the file is kept; the identifiers are not sorted.
    EXPECT_EQ(s.CurListIDs, (std::vector<std::string>{"3", "1"}));
}

TEST(Settings, TextsRoundTrip) {
    // Covers both sides of the 64-character cut, quotes at the start, middle and end, control
    // characters, and characters of two to four bytes, where counting bytes and counting
    // characters give different cuts.
    const std::string texts[] = {
        "A",
        std::string(64, 'c'),
        std::string(65, 'c'),
        "A caption that is rather longer than sixty-four characters, so it goes on "
        "several lines in the file, and then some more to reach a third line of text",
        "It's Bob's list",
        "'quoted'",
        "Tab\there, line\r\nbreak, bell\a",
        "\xC3\x84rger \xE2\x82\xAC \xF0\x9F\x98\x80 und "
        "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
        "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
        "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
        "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
        "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
    };
    for (const std::string& text : texts) {
        TSettings s;
        s.ListCaption = text;
        s.DateTimeFormat = text;
        s.TitleFont.Name = text;
        // An empty entry between two others must keep its place. Inside a list it is written as
        // '', unlike an empty caption, which is left out.
        s.CurListIDs = {text, "", text};
        TSettings back;
        ASSERT_EQ(back.ReadText(s.FormatText()), TSettingsLoad::Applied) << text;
        EXPECT_TRUE(back.SameValues(s)) << text;
    }
}

TEST(Settings, LongCaptionIsSplitIntoJoinedLines) {
    TSettings s;
    // 60 letters plus the four characters of "It's" make exactly 64, so the first line is full
    // after the s and the ten b go on the second. The quote counts as one character although it is
    // written as #39.
    s.ListCaption = std::string(60, 'a') + "It's" + std::string(10, 'b');
    std::string text = s.FormatText();
    // A value that needs more than one line starts on a line of its own, with " +" after each part
    // but the last. FirstTimeRun follows directly because the empty CustColors list is not
    // written.
    EXPECT_NE(text.find("  ListCaption = \r\n"
                        "    '" +
                        std::string(60, 'a') + "It'#39's' +\r\n    '" + std::string(10, 'b') +
                        "'\r\n  FirstTimeRun"),
              std::string::npos)
        << text;
}

// Leaving out an empty text means that the next load finds no line for it and keeps the default. A
// caption cleared by the user thus comes back as "My To-Do List".
TEST(Settings, EmptyTextsAndListsAreNotWrittenAndComeBackAsDefaults) {
    TSettings s;
    s.ListCaption.clear();
    s.DateTimeFormat.clear();
    s.TitleFont.Name.clear();
    std::string text = s.FormatText();
    EXPECT_EQ(text.find("ListCaption"), std::string::npos);
    EXPECT_EQ(text.find("DateTimeFormat"), std::string::npos);
    EXPECT_EQ(text.find("CustColors"), std::string::npos);
    EXPECT_EQ(text.find("CurListIDs"), std::string::npos);
    EXPECT_NE(text.find("  TitleFont.Name = ''\r\n"), std::string::npos); // font parts always
    TSettings next;
    ASSERT_EQ(next.ReadText(text), TSettingsLoad::Applied);
    EXPECT_EQ(next.ListCaption, "My To-Do List");
    EXPECT_EQ(next.DateTimeFormat, "mm/dd/yyyy (ddd)");
    // The font name was written as '', so here the empty text does replace the default Verdana.
    EXPECT_EQ(next.TitleFont.Name, "");
}

TEST(Settings, FontPitchOnlyWhenNotDefault) {
    TSettings s;
    // Both fonts start with the default pitch, so neither may write a pitch line.
    EXPECT_EQ(s.FormatText().find("Pitch"), std::string::npos);
    s.FieldsFont.Pitch = TFontPitch::fpFixed;
    // Charset 3 has no name in the table and has to appear as a plain number.
    s.FieldsFont.Charset = 3;
    s.FieldsFont.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
    // The pattern runs on to Left, which fixes the place of the pitch line: last among the font
    // parts and before the window position.
    EXPECT_NE(s.FormatText().find("  FieldsFont.Charset = 3\r\n"
                                  "  FieldsFont.Color = clGray\r\n"
                                  "  FieldsFont.Height = -11\r\n"
                                  "  FieldsFont.Name = 'Verdana'\r\n"
                                  "  FieldsFont.Style = [fsBold, fsItalic, fsUnderline, "
                                  "fsStrikeOut]\r\n"
                                  "  FieldsFont.Pitch = fpFixed\r\n"
                                  "  Left = 450\r\n"),
              std::string::npos);
}

TEST(Settings, FieldAtPosition) {
    struct Case {
        int orders[5]; // Deadline, DueDays, Category, Creation, Edition
        TItemField expected[5];
    };
    // In the last case no field claims position 0, so it shows the edit time. Deadline and DueDays
    // both claim position 1, and Deadline wins because it is asked first. Positions 2 to 4 are
    // free again, as the orders of 9 lie outside the range.
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, {ifDeadline, ifDueDays, ifCategory, ifCreation, ifEdition}},
        {{4, 3, 2, 1, 0}, {ifEdition, ifCreation, ifCategory, ifDueDays, ifDeadline}},
        // Orders from an edited file: the fixed sequence decides, and the
        // edit time fills every position no other field claims.
        {{0, 0, 0, 0, 0}, {ifDeadline, ifEdition, ifEdition, ifEdition, ifEdition}},
        {{1, 1, 9, 9, 9}, {ifEdition, ifDeadline, ifEdition, ifEdition, ifEdition}},
    };
    for (const Case& c : cases) {
        TSettings s;
        s.DeadlineOrder = c.orders[0];
        s.DueDaysOrder = c.orders[1];
        s.CategoryOrder = c.orders[2];
        s.CreationOrder = c.orders[3];
        s.EditionOrder = c.orders[4];
        for (int p = 0; p < 5; ++p) {
            bool shown = false;
            EXPECT_EQ(s.FieldAtPosition(p, shown), c.expected[p]) << p;
            // The flag belongs to the field that was returned, also where the edit time merely
            // fills a free position.
            EXPECT_EQ(shown, s.FieldShow(c.expected[p])) << p;
        }
    }
    // The repeat line (ours) is off and last by default.
    TSettings defaults;
    EXPECT_EQ(defaults.ListFields(),
              (std::vector<std::pair<std::string, bool>>{{"Deadline", true},
                                                         {"Due by", true},
                                                         {"Category", true},
                                                         {"Created on", false},
                                                         {"Edited on", false},
                                                         {"Repeats", false}}));
}

TEST(Settings, TheRepeatLineTakesItsPlaceAndSettingsCfgKeepsTheOriginalOrders) {
    const std::vector<std::pair<std::string, bool>> rows = {
        {"Category", true}, {"Repeats", true},   {"Deadline", true},
        {"Due by", false},  {"Edited on", true}, {"Created on", false}};
    TSettings s;
    // The repeat line takes position 1, and the other five are numbered as if it were absent:
    // Deadline stands in row 2 but gets order 1.
    s.ApplyFieldList(rows);
    EXPECT_EQ(s.ListFields(), rows);
    EXPECT_EQ(s.RepeatOrder, 1);
    EXPECT_TRUE(s.RepeatShow);
    // The five keep 0..4 among themselves, as any reader of the file expects.
    EXPECT_EQ(s.CategoryOrder, 0);
    EXPECT_EQ(s.DeadlineOrder, 1);
    EXPECT_EQ(s.DueDaysOrder, 2);
    EXPECT_EQ(s.EditionOrder, 3);
    EXPECT_EQ(s.CreationOrder, 4);
    TSettings without;
    without.ApplyFieldList({{"Category", true},
                            {"Deadline", true},
                            {"Due by", false},
                            {"Edited on", true},
                            {"Created on", false}});
    // The second object never had the repeat line moved or switched on. Equal texts show that
    // neither its place nor its flag goes into this format.
    EXPECT_EQ(s.FormatText(), without.FormatText());
    // First and last.
    s.ApplyFieldList({{"Repeats", false}, {"Deadline", true}});
    // At the very front the repeat line still takes no number from the others, so Deadline in the
    // second row has order 0.
    EXPECT_EQ(s.ListFields().front(), (std::pair<std::string, bool>{"Repeats", false}));
    EXPECT_EQ(s.DeadlineOrder, 0);
}

TEST(Settings, ApplyFieldListSetsOrderAndShowFlags) {
    TSettings s;
    s.ApplyFieldList({{"Category", true},
                      {"Deadline", true},
                      {"Due by", false},
                      {"Edited on", true},
                      {"Created on", false}});
    EXPECT_EQ(s.CategoryOrder, 0);
    EXPECT_EQ(s.DeadlineOrder, 1);
    EXPECT_EQ(s.DueDaysOrder, 2);
    EXPECT_EQ(s.EditionOrder, 3);
    EXPECT_EQ(s.CreationOrder, 4);
    EXPECT_TRUE(s.CategoryShow);
    EXPECT_TRUE(s.DeadlineShow);
    EXPECT_FALSE(s.DueDaysShow);
    EXPECT_TRUE(s.EditionShow);
    EXPECT_FALSE(s.CreationShow);
    // The list passed in did not name the repeat line, so it keeps its default place at the end
    // and stays off.
    EXPECT_EQ(s.ListFields(), (std::vector<std::pair<std::string, bool>>{{"Category", true},
                                                                         {"Deadline", true},
                                                                         {"Due by", false},
                                                                         {"Edited on", true},
                                                                         {"Created on", false},
                                                                         {"Repeats", false}}));
    // Captions match exactly; an unknown one means the deadline.
    EXPECT_EQ(TSettings::FieldByCaption("due by"), ifDeadline);
    EXPECT_EQ(TSettings::FieldByCaption("Edited on"), ifEdition);
}

TEST(Settings, CustomColors) {
    struct Case {
        std::vector<std::string> lines;
        TColor entry0, entry1, entry15;
    };
    // Each line fills the table entry of the same index. Lines that are empty, not a number, too
    // large or start with a blank give white, as do missing ones. In the third case "7" is the
    // sixteenth line and fills entry 15, and the seventeenth is ignored.
    const Case cases[] = {
        {{}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
        {{"255", "abc"}, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
        {{"-1", "$00FF00", "", "", "", "", "", "", "", "", "", "", "", "", "", "7", "8"},
         0xFFFFFFFF,
         0x00FF00,
         7},
        {{"99999999999", " 5"}, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        TSettings s;
        s.CustColors = c.lines;
        TCustomColorTable table;
        // Starts from black, so each white found below was put there by GetCustomColors and was
        // not left over.
        table.fill(0);
        s.GetCustomColors(table);
        EXPECT_EQ(table[0], c.entry0);
        EXPECT_EQ(table[1], c.entry1);
        EXPECT_EQ(table[15], c.entry15);
    }
    TSettings s;
    TCustomColorTable table;
    table.fill(0xFFFFFF);
    table[0] = 0x0000FF;
    table[15] = 0xFF000005;
    s.SetCustomColors(table);
    // An ASSERT, because the checks below index up to entry 15.
    ASSERT_EQ(s.CustColors.size(), 16u);
    // Custom colours are written as numbers even when a name exists: red is 255 here and not
    // clRed.
    EXPECT_EQ(s.CustColors[0], "255");
    EXPECT_EQ(s.CustColors[1], "16777215");
    EXPECT_EQ(s.CustColors[15], "-16777211");
    // Needs no filling first, as GetCustomColors sets all sixteen entries.
    TCustomColorTable back;
    s.GetCustomColors(back);
    EXPECT_EQ(back, table);
}

TEST(Settings, CurrentListFromAndToIdentifiers) {
    TToDoList toDo;
    for (int id : {2, 5, 7}) {
        auto* item = new TToDoItem;
        item->ID = id;
        toDo.Add(item);
    }
    TToDoList cur({}, TOwnership::Refers);
    cur.Add(toDo.ItemAt(2)); // dropped by LoadCurList
    TSettings s;
    s.CurListIDs = {"5", "abc", "2", "9", "5"};
    s.LoadCurList(cur, toDo);
    ASSERT_EQ(cur.Count(), 3);
    EXPECT_EQ(cur.ItemAt(0)->ID, 5);
    EXPECT_EQ(cur.ItemAt(1)->ID, 2);
    EXPECT_EQ(cur.ItemAt(2)->ID, 5); // a repeated line repeats the item
    // Clearing and refilling the current list must leave the main list and its items alone.
    EXPECT_EQ(toDo.Count(), 3);

    // Removes the repeated 5 and adds the item with ID 7, so StoreCurList has to replace all the
    // old lines, including "abc" and "9".
    cur.Delete(2);
    cur.Add(toDo.ItemAt(2));
    s.StoreCurList(cur);
    EXPECT_EQ(s.CurListIDs, (std::vector<std::string>{"5", "2", "7"}));
}

// A window that just remembers its bounds. The four starting values differ from each other and
// from the defaults, so a side that was not set or was mixed up with another shows at once.
class FakeWindow : public IWindowBounds {
public:
    int L = 1, T = 2, W = 3, H = 4;
    int BoundsLeft() const override { return L; }
    int BoundsTop() const override { return T; }
    int BoundsWidth() const override { return W; }
    int BoundsHeight() const override { return H; }
    void SetBounds(int left, int top, int width, int height) override {
        L = left;
        T = top;
        W = width;
        H = height;
    }
};

TEST(Settings, BoundsToAndFromTheWindow) {
    TSettings s;
    FakeWindow window;
    s.ApplyBounds(window);
    EXPECT_EQ(window.L, 450);
    EXPECT_EQ(window.T, 100);
    EXPECT_EQ(window.W, 250);
    EXPECT_EQ(window.H, 350);
    // Neither the negative position nor the tiny size may be corrected when it is stored.
    window.SetBounds(-3000, 9000, 10, 20); // stored as is, on a screen or not
    s.StoreBounds(window);
    EXPECT_EQ(s.Left, -3000);
    EXPECT_EQ(s.Top, 9000);
    EXPECT_EQ(s.Width, 10);
    EXPECT_EQ(s.Height, 20);
}

} // namespace
