/*
 * Pins down how to-do lists are stored as text: number formatting and parsing, the tags that make
 * up a line, IDs, item ownership, and loading and saving of whole files. The early tests feed
 * small tables straight to the conversion functions; the later ones build on those by parsing text
 * into lists, and the file tests send lists through a temporary folder of their own. The decimal
 * separator is shared state that one test switches and puts back. The last tests push stored
 * regression inputs through reading and writing twice and check which escape codes are decoded.
 */
#include "data/Class_ExList.h"
#include "data/Class_ToDoList.h"
#include "data/FileIO.h"
#include "data/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

struct FloatCase {
    double value;
    const char* text;
};

// The rows mark where the notation changes. A number stays plain while its decimal exponent lies
// between -5 and 14, so 1e14 is written out in full and 0.00001 stays as it is. 1e15 and
// 9.99999e-6 fall just outside and get an E, with no plus sign and no padded exponent. Trailing
// zeros are dropped, and negative zero loses its sign.
TEST(ExListFloatFormat, GeneralFormatWithFifteenDigits) {
    const FloatCase cases[] = {
        {38483.87884996528, "38483.8788499653"},
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.5, "0.5"},
        {100, "100"},
        {1e14, "100000000000000"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1.23456789012346e17, "1.23456789012346E17"},
        {0.00001, "0.00001"},
        {0.0000123, "0.0000123"},
        {9.99999e-6, "9.99999E-6"},
        {1.5e-10, "1.5E-10"},
        {-1e300, "-1E300"},
        {0.1 + 0.2, "0.3"},
        {45000.999999999999, "45001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
}

// The shortest digits stand in for the 15-digit rounding: ties at the 16th
// digit (exact in binary) round to even, and a carry can add a digit.
TEST(ExListFloatFormat, FifteenDigitRoundingAgreesWithTheLongWay) {
    // Worked through: 1000000000000005 has 16 digits, and the 5 is an exact tie after ...000, so
    // it rounds down to the even digit and gives 1E15. 1000000000000015 ties after an odd 1 and
    // rounds up to ...02. 9999999999999995 ties after a 9, and the carry runs through all the
    // digits to 1E16.
    const FloatCase ties[] = {
        {1000000000000005.0, "1E15"},
        {1000000000000015.0, "1.00000000000002E15"},
        {1234567890123455.0, "1.23456789012346E15"},
        {9999999999999995.0, "1E16"},
        {99999999999999.95, "100000000000000"},
        {0.99999999999999994, "1"},
    };
    for (const auto& c : ties)
        EXPECT_EQ(FloatToText(c.value), c.text) << c.value;
    // Against printf's own rounding, over dates as the program stores them
    // and over doubles of every magnitude.
    std::mt19937_64 random(7);
    // "%.14e" prints one digit before the point and 14 after it, which makes 15 significant
    // digits. Both texts are turned back into doubles before comparing, so only the value counts
    // and not the notation. A failed ASSERT leaves just this lambda; the loop below goes on.
    auto check = [](double value) {
        char reference[40];
        std::snprintf(reference, sizeof reference, "%.14e", value);
        const std::string text = FloatToText(value);
        ASSERT_EQ(TextToFloat(text), std::strtod(reference, nullptr)) << reference << " " << text;
    };
    for (int i = 0; i < 200000; ++i) {
        // Adds up to 100000000000 milliseconds, about 1157 days, to day 45000. 86400000 is the
        // number of milliseconds in a day, so the fractions are those of real clock times.
        check(45000 + static_cast<double>(random() % 100000000000ULL) / 86400000.0);
        double any = 0;
        const std::uint64_t bits = random();
        // Copying random bits into a double reaches every exponent, which a uniform random number
        // would hardly do. The filter then drops NaN, infinities and zero. Values from 1e300 up
        // are left out too: near the top of the range, rounding up to 15 digits can pass the
        // largest double and read back as infinity.
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any) && any != 0 && std::fabs(any) < 1e300)
            check(any);
    }
}

TEST(ExListFloatFormat, RegionalSeparatorIsWrittenAndBothAreRead) {
    // The separator is global, so it must be a point again when this test ends or later tests
    // would write commas. The checks in between are EXPECT and not ASSERT, so a failure does not
    // jump over the line that resets it.
    FormatSettings().DecimalSeparator = ',';
    EXPECT_EQ(FloatToText(38483.87884996528), "38483,8788499653");
    EXPECT_EQ(FloatToText(1.5e-10), "1,5E-10");
    EXPECT_DOUBLE_EQ(TextToFloat("38483,8788499653"), 38483.8788499653);
    FormatSettings().DecimalSeparator = '.';
    // With the point as separator a comma is still read, so a file written under another regional
    // setting keeps its values.
    EXPECT_DOUBLE_EQ(TextToFloat("38483,8788499653"), 38483.8788499653);
    EXPECT_DOUBLE_EQ(TextToFloat("38483.8788499653"), 38483.8788499653);
}

TEST(ExListNumbers, ReadingIntegersAndReals) {
    // The whole text has to be a number: a space on either side, a fraction or a hex prefix gives
    // 0 and not the part that could be read. Values outside the int range also give 0 and are not
    // clamped. The smallest int is spelled -2147483647 - 1 because 2147483648 by itself does not
    // fit an int literal.
    const std::pair<const char*, int> ints[] = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"+5", 5},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"0x10", 0},
        {" 5", 0},
        {"5 ", 0},
        {"1.5", 0},
        {"-", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& [text, value] : ints)
        EXPECT_EQ(TextToInt(text), value) << '"' << text << '"';

    // Reals are more lenient than integers in one respect: spaces around the number are accepted.
    // Half an exponent ("1e"), a second point, overflow ("1e999") and the words nan and inf all
    // give 0, so no value that isn't finite can come in from a file.
    const std::pair<const char*, double> reals[] = {
        {"1.5", 1.5},   {" 2.25 ", 2.25}, {"-3", -3},   {"+4", 4},   {"1e3", 1000},
        {"1E-2", 0.01}, {".5", 0.5},      {"5.", 5},    {"", 0},     {"abc", 0},
        {"1e999", 0},   {"nan", 0},       {"inf", 0},   {"0x10", 0}, {"1e", 0},
        {"1.2.3", 0},   {"--1", 0},       {"1,5", 1.5}, {"e5", 0},   {".", 0},
    };
    for (const auto& [text, value] : reals)
        EXPECT_DOUBLE_EQ(TextToFloat(text), value) << '"' << text << '"';
}

TEST(ExListTags, ReadTagTakesFirstOccurrences) {
    struct Case {
        const char* line;
        const char* tag;
        const char* value;
    };
    // The opening and the closing marker are each searched from the start of the line, without
    // regard to nesting. In "</a><a>x" the first closing marker stands before the first opening
    // one, so the result is empty. "<ab>" is not taken for "<a>", because the bracket belongs to
    // the marker.
    const Case cases[] = {
        {"<a>x</a>", "a", "x"},
        {"<a></a>", "a", ""},
        {"</a><a>x", "a", ""}, // closing marker before the opening one
        {"<a>x</a><a>y</a>", "a", "x"},
        {"<a>x<a>y</a>", "a", "x<a>y"}, // first opening, first closing
        {"<A>x</A>", "a", ""},          // tags are case-sensitive
        {"<a>x", "a", ""},
        {"junk<b>1</b>more<a>2</a>", "a", "2"},
        {"<ab>1</ab><a>2</a>", "a", "2"},
        {"", "a", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTag(c.line, c.tag), c.value) << c.line;

    EXPECT_EQ(ReadIntTag("<n>abc</n>", "n"), 0);
    EXPECT_TRUE(ReadBoolTag("<b>1</b>", "b"));
    // Only the exact text "1" is true; "true" and "11" are not.
    for (const char* line : {"<b>0</b>", "<b></b>", "<b>true</b>", "<b>11</b>"})
        EXPECT_FALSE(ReadBoolTag(line, "b")) << line;
    EXPECT_EQ(TagText("50", "prio"), "<prio>50</prio>");
    EXPECT_EQ(IntTag(-1, "categ"), "<categ>-1</categ>");
    EXPECT_EQ(BoolTag(true, "hl"), "<hl>1</hl>");
    EXPECT_EQ(FloatTag(0.5, "crt"), "<crt>0.5</crt>");
}

// Builds a list with the given IDs in the given order, duplicates included. The list owns the
// items, so raw pointers taken from it are valid only while the returned pointer is alive.
std::unique_ptr<TToDoList> MakeList(std::initializer_list<int> ids) {
    auto list = std::make_unique<TToDoList>();
    for (int id : ids) {
        auto* item = new TToDoItem;
        item->ID = id;
        list->Add(item);
    }
    return list;
}

TEST(ExListIdentifiers, NextFreeIdAndLookups) {
    // The lowest ID from 0 up that no item uses, whatever the order of the items. {0, 1, 3} has a
    // gap at 2, {5} leaves 0 free, and in {-4, 0, 2, 1} the negative ID plays no part, so 3 comes
    // next.
    EXPECT_EQ(MakeList({0, 1, 3})->NextFreeID(), 2);
    EXPECT_EQ(MakeList({})->NextFreeID(), 0);
    EXPECT_EQ(MakeList({5})->NextFreeID(), 0);
    EXPECT_EQ(MakeList({-4, 0, 2, 1})->NextFreeID(), 3);
    EXPECT_EQ(MakeList({0, 1, 2})->NextFreeID(), 3);

    auto dup = MakeList({4, 7, 4});
    // With a duplicate ID the first item in list order wins; a missing ID gives -1 or a null
    // pointer.
    EXPECT_EQ(dup->IndexOfID(4), 0);
    EXPECT_EQ(dup->FindByID(4), dup->Get(0));
    EXPECT_EQ(dup->IndexOfID(9), -1);
    EXPECT_EQ(dup->FindByID(9), nullptr);
}

TEST(ExListIdentifiers, SameItemsComparesReferencesInOrder) {
    auto owner = MakeList({0, 1});
    // Both lists only refer to the owner's items. The owner is declared first and therefore
    // destroyed last, so the references never dangle.
    TToDoList a(std::string(), TOwnership::Refers), b(std::string(), TOwnership::Refers);
    a.Add(owner->Get(0));
    a.Add(owner->Get(1));
    b.Add(owner->Get(1));
    b.Add(owner->Get(0));
    EXPECT_FALSE(a.SameItems(b));
    b.Exchange(0, 1);
    EXPECT_TRUE(a.SameItems(b));
    // Now b is a shorter list that starts the same way as a; a comparison that stopped at the
    // shorter end would wrongly call them equal.
    b.Delete(1);
    EXPECT_FALSE(a.SameItems(b));
}

TEST(ExListOwnership, ReferringListNeverFreesAndOwnerFreesOnDestruction) {
    // Run under the sanitizers: a double free or a leak fails the test run.
    auto* owner = new TToDoList;
    owner->ParseText("<id>1</id>\r\n<id>2</id>\r\n");
    {
        // The inner scope makes the referring list run its destructor while the owner still lives.
        // Deleting one entry, clearing the rest and destroying the list are three chances to free
        // an item that isn't its own.
        TToDoList cur(std::string(), TOwnership::Refers);
        cur.Add(owner->Get(0));
        cur.Add(owner->Get(1));
        cur.DeleteAt(0);
        cur.ClearAll();
    }
    // Reads an item that was dropped from the referring list; had that list freed it, this would
    // be a use after free.
    EXPECT_EQ(owner->ItemAt(0)->ID, 1);
    owner->DeleteAt(0);
    EXPECT_EQ(owner->Count(), 1);
    delete owner;
}

TEST(ExListLines, LineEndsNulAndEmptyLines) {
    struct Case {
        std::string text;
        std::vector<int> ids;
    };
    // CRLF, LF and a lone CR each end a line, and a line end at the very end of the text adds no
    // further item. An empty line does become an item, with the default ID 0, so positions are
    // kept. "\r\r\n" is a lone CR followed by one CRLF, which makes two empty lines and not three.
    const Case cases[] = {
        {"", {}},
        {"<id>1</id>\r\n<id>2</id>\r\n", {1, 2}},
        {"<id>1</id>\r\n<id>2</id>", {1, 2}},
        {"<id>1</id>\n<id>2</id>\r<id>3</id>", {1, 2, 3}},
        {"<id>1</id>\r\n\r\n<id>2</id>\r\n", {1, 0, 2}},
        {"\r\n", {0}},
        {"\n\n", {0, 0}},
        {"\r\r\n", {0, 0}},
    };
    for (const auto& c : cases) {
        TToDoList list;
        list.ParseText(c.text);
        std::vector<int> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids.push_back(list.ItemAt(i)->ID);
        EXPECT_EQ(ids, c.ids) << testing::PrintToString(c.text);
    }
}

class ExListFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process ID and the test's name keep tests that run at the same time apart. A folder
        // left by an earlier process with the same ID is cleared first, so each test starts with
        // an empty one.
        dir = std::filesystem::temp_directory_path() /
              ("tickwell-exlist-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
};

TEST_F(ExListFiles, EmptyListSavesZeroBytesAndMissingFileGivesEmptyList) {
    TToDoList missing(Path("none.cfg"));
    EXPECT_EQ(missing.Count(), 0);
    // The count is 0 for a missing file and for an empty one; only the load status tells them
    // apart.
    EXPECT_EQ(missing.LoadStatus(), TReadStatus::Missing);
    ASSERT_TRUE(missing.SaveTo(Path("empty.cfg")));
    EXPECT_EQ(std::filesystem::file_size(Path("empty.cfg")), 0u);
    TToDoList empty(Path("empty.cfg"));
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.LoadStatus(), TReadStatus::Read);
}

// The bytes as read, handed over once for the baseline, also when they are
// not in the form the list writes; none for a file that is missing.
TEST_F(ExListFiles, LoadKeepsTheBytesItReadForTheBaseline) {
    const std::string bytes = "<id>3</id><Ttl>Milk</Ttl>\n<id>4</id><Ttl>Tea</Ttl>";
    std::ofstream(Path("list.cfg"), std::ios::binary) << bytes;
    TToDoList list(Path("list.cfg"));
    ASSERT_EQ(list.Count(), 2);
    ASSERT_TRUE(list.HasLoadedText());
    EXPECT_EQ(list.TakeLoadedText(), bytes);
    EXPECT_FALSE(list.HasLoadedText());
    EXPECT_EQ(list.TakeLoadedText(), "");
    TToDoList missing(Path("none.cfg"));
    EXPECT_FALSE(missing.HasLoadedText());
    // A look at the list keeps no copy, and reads the same items.
    TToDoList looked(Path("list.cfg"), TOwnership::Owns, TLoadedText::Dropped);
    EXPECT_EQ(looked.Count(), 2);
    EXPECT_EQ(looked.FormatText(), list.FormatText());
    EXPECT_FALSE(looked.HasLoadedText());
}

TEST_F(ExListFiles, UnreadableFileIsReportedAndSaveFailureToo) {
    // A folder at the path makes opening it as a list fail for every user, root included, which
    // taking away permissions would not.
    std::filesystem::create_directory(Path("list.cfg")); // a folder where the file should be
    TToDoList list(Path("list.cfg"));
    EXPECT_EQ(list.LoadStatus(), TReadStatus::Unreadable);
    EXPECT_FALSE(list.LoadError().empty());
    std::string error;
    // Save goes to the path the list was built with, here the folder, so it has to fail with a
    // message and leave the folder standing.
    EXPECT_FALSE(list.Save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(Path("list.cfg")));
}

TEST_F(ExListFiles, MappedReadingGivesWhatReadingGives) {
    std::string big;
    for (int i = 0; big.size() < 300000; ++i)
        big += "<id>" + std::to_string(i) + "</id><Ttl>Caf\xC3\xA9 item</Ttl>\r\n";
    // The files cover plain UTF-8, one line in a Windows encoding after many UTF-8 lines, a NUL in
    // the middle, and no bytes at all. The NUL case passes its length, since a string built from
    // the bare literal would end at the NUL.
    const std::pair<const char*, std::string> files[] = {
        {"utf8.cfg", big},
        {"windows.cfg", big + "<Ttl>Caf\xE9</Ttl>\r\n"},
        {"nul.cfg", std::string("<id>1</id>\r\n\0<id>2</id>\r\n", 24)},
        {"empty.cfg", ""},
    };
    for (const auto& [name, bytes] : files) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        TTextFileView view(Path(name));
        TReadResult read = ReadTextFile(Path(name));
        EXPECT_EQ(view.Status(), TReadStatus::Read) << name;
        EXPECT_EQ(view.Text(), read.Text) << name;
    }
    // Agreement alone would also hold if both readers were wrong in the same way, so these two
    // lines check the text itself: valid UTF-8 comes back unchanged, and a NUL ends the text.
    EXPECT_EQ(TTextFileView(Path("utf8.cfg")).Text(), big);
    EXPECT_EQ(TTextFileView(Path("nul.cfg")).Text(), "<id>1</id>\r\n");
    EXPECT_EQ(TTextFileView(Path("missing.cfg")).Status(), TReadStatus::Missing);
    std::filesystem::create_directory(Path("folder.cfg"));
    TTextFileView folder(Path("folder.cfg"));
    EXPECT_EQ(folder.Status(), TReadStatus::Unreadable);
    EXPECT_FALSE(folder.Error().empty());
}

TEST_F(ExListFiles, SaveLeavesNoTemporaryFilesBehind) {
    TToDoList list;
    list.ParseText("<id>3</id>\r\n");
    ASSERT_TRUE(list.SaveTo(Path("a.cfg")));
    // The first save creates the file and the second replaces it; neither may leave a second entry
    // in the folder.
    ASSERT_TRUE(list.SaveTo(Path("a.cfg")));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

} // namespace

#include "data/Class_CategoryList.h"

namespace {

// Inputs the fuzzer once broke: reading, saving and reading again must agree.
template <class List> void ExpectStableRoundTrip(const std::string& text, const std::string& name) {
    List first;
    first.ParseText(text);
    std::string saved = first.FormatText();
    List second;
    // The saved text goes through the same decoding as a file's bytes would, so an output that
    // decoding changes is caught as well. The second output is compared with the first and not
    // with the input, because the input may be in a form the list itself never writes.
    second.ParseText(DecodeFileText(saved));
    EXPECT_EQ(second.Count(), first.Count()) << name;
    EXPECT_EQ(second.FormatText(), saved) << name;
}

TEST(ExListRegressions, FuzzFoundInputsRoundTrip) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TICKWELL_SOURCE_DIR) / "tests/data/regressions")) {
        // rfind with position 0 can match only at the start, so this keeps just the files whose
        // names begin with the prefix.
        if (entry.path().filename().string().rfind("listline-", 0) != 0)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text = DecodeFileText(bytes);
        ExpectStableRoundTrip<TToDoList>(text, entry.path().string());
        ExpectStableRoundTrip<TCategoryList>(text, entry.path().string());
        ++files;
    }
    // Without this, a folder with no matching files would let the test pass having checked
    // nothing.
    EXPECT_GT(files, 0);
}

TEST(ExListEscaping, OnlyTheWritersCodesAreDecoded) {
    TToDoList list;
    // %3c, %25, %0d and %0A are decoded, with hex digits in either case. %bC and %41 are
    // well-formed codes too, but stay as they are. ParseText appends to the list, so the second
    // line is found at index 1.
    list.ParseText("<Ttl>%bC%3c%25%0d%0A%41</Ttl><esc>1</esc>");
    EXPECT_EQ(list.ItemAt(0)->Title, "%bC<%\r\n%41");
    list.ParseText("<Ttl>%3C</Ttl>"); // without the flag nothing is decoded
    EXPECT_EQ(list.ItemAt(1)->Title, "%3C");
}

} // namespace
