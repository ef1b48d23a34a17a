// The options of a start, and the deadline and category texts of --add.
#include "data/DateTime.h"
#include "model/CommandLine.h"
#include "model/ListFilter.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The arguments come by value, so each case keeps its own list for the failure text. The program
// name goes in front because the parser gets a full argv: {"--new"} arrives with a count of 2. No
// null pointer ends the array, so the parser has to go by the count.
TCommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tickwell");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// Joins the arguments of a case for the failure message. A space is put in only once there is
// text, so the result has none in front.
std::string Joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args)
        text += std::string(text.empty() ? "" : " ") + a;
    return text;
}

TEST(CommandLine, ReadsEveryCommandAndItsOptionsInAnyOrder) {
    struct Case {
        std::vector<const char*> args;
        // A function for each case, as the fields worth checking differ: a list has a format, an
        // added item has a title and a priority.
        std::function<void(const TCommandLine&)> check;
    };
    const Case cases[] = {
        {{"--add", "Buy milk", "--due", "tomorrow", "--category", "Home > Garden", "--priority",
          "80", "--highlight"},
         [](const TCommandLine& cl) {
             EXPECT_EQ(cl.Command, TProgramCommand::Add);
             EXPECT_EQ(cl.Request.Command, TInstanceCommand::Add);
             EXPECT_EQ(cl.Request.Title, "Buy milk");
             EXPECT_TRUE(cl.Request.HasDue);
             EXPECT_EQ(cl.Request.Due, "tomorrow");
             EXPECT_TRUE(cl.Request.HasCategory);
             EXPECT_EQ(cl.Request.Category, "Home > Garden");
             EXPECT_EQ(cl.Request.Priority, 80);
             EXPECT_TRUE(cl.Request.Highlight);
         }},
        {{"--priority=0", "--add=--odd title", "--data-dir", "/tmp/x"},
         [](const TCommandLine& cl) {
             // A value that itself begins with two dashes has to be attached with "=". As a
             // separate argument it would be taken for the next option, which is why "--add --due
             // today" is refused for want of a title in the next test.
             EXPECT_EQ(cl.Request.Title, "--odd title");
             EXPECT_EQ(cl.Request.Priority, 0);
             // The Has flags tell a missing option from one given with some text, so
             // MakeRequestedItem can go by them without looking at the text.
             EXPECT_FALSE(cl.Request.HasDue);
             EXPECT_FALSE(cl.Request.HasCategory);
             EXPECT_FALSE(cl.Request.Highlight);
             EXPECT_EQ(cl.DataDir, "/tmp/x");
         }},
        {{"--add", "-5 degrees: fetch the plants in"},
         [](const TCommandLine& cl) {
             EXPECT_EQ(cl.Request.Title, "-5 degrees: fetch the plants in");
             // -1 stands for "no priority given" and must stay apart from the 0 of the case above,
             // which is a priority somebody asked for. A single dash in front of the title does
             // not make it an option.
             EXPECT_EQ(cl.Request.Priority, -1);
         }},
        {{"--new"},
         [](const TCommandLine& cl) { EXPECT_EQ(cl.Request.Command, TInstanceCommand::New); }},
        {{"--show"},
         [](const TCommandLine& cl) { EXPECT_EQ(cl.Request.Command, TInstanceCommand::Show); }},
        {{"--toggle"},
         [](const TCommandLine& cl) { EXPECT_EQ(cl.Request.Command, TInstanceCommand::Toggle); }},
        {{"--quit"}, [](const TCommandLine& cl) { EXPECT_EQ(cl.Command, TProgramCommand::Quit); }},
        {{"--list", "--all", "--filter", "overdue", "--format", "json"},
         [](const TCommandLine& cl) {
             EXPECT_EQ(cl.Command, TProgramCommand::List);
             EXPECT_TRUE(cl.ListAll);
             EXPECT_FALSE(cl.ListCount);
             EXPECT_EQ(cl.ListFilter, "overdue");
             EXPECT_EQ(cl.ListFormat, TListFormat::Json);
         }},
        {{"--filter=due-by=-3", "--count"},
         [](const TCommandLine& cl) {
             EXPECT_EQ(cl.Command, TProgramCommand::List);
             // --count is no command of its own: it gives List with a flag set, even without
             // --list beside it.
             EXPECT_TRUE(cl.ListCount);
             // Only the first "=" parts the option from its value, so "--filter=due-by=-3" leaves
             // "due-by=-3" whole for the filter to read.
             EXPECT_EQ(cl.ListFilter, "due-by=-3");
         }},
        {{}, [](const TCommandLine& cl) { EXPECT_EQ(cl.Command, TProgramCommand::Start); }},
        {{"--all", "--export", "out/todo.txt"},
         [](const TCommandLine& cl) {
             EXPECT_EQ(cl.Command, TProgramCommand::Export);
             EXPECT_EQ(cl.ExportPath, "out/todo.txt");
             EXPECT_TRUE(cl.ListAll);
         }},
        {{"--import=tasks.ics"},
         [](const TCommandLine& cl) {
             EXPECT_EQ(cl.Command, TProgramCommand::Import);
             EXPECT_EQ(cl.Request.Command, TInstanceCommand::Import);
             // An import has no title, so the request carries the path of the calendar file in
             // that field.
             EXPECT_EQ(cl.Request.Title, "tasks.ics");
         }},
    };
    for (const Case& c : cases) {
        const TCommandLine cl = Parse(c.args);
        // The error is checked before the fields, as they mean little once parsing has failed.
        // EXPECT lets the remaining cases run all the same.
        EXPECT_EQ(cl.Error, "") << Joined(c.args);
        c.check(cl);
    }
}

TEST(CommandLine, RefusesWhatCannotBeUsedAndSaysWhy) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // The cases also fix which complaint wins. "--list --count --format=markdown" gets as far as
    // the format, so --list and --count do go together. --export accepts --all, as the test above
    // shows, but not --format.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--data-dir"}, "option --data-dir needs a folder"},
        {{"--add"}, "option --add needs a title"},
        {{"--add", "--due", "today"}, "option --add needs a title"},
        {{"--add", "  "}, "option --add needs a title"},
        {{"--add", "a", "--add", "b"}, "option --add given twice"},
        {{"--add", "a", "--due", "today", "--due=friday"}, "option --due given twice"},
        {{"--due", "today"}, "option --due needs --add"},
        {{"--list", "--category", "Home"}, "option --category needs --add"},
        {{"--add", "a", "--priority", "101"}, "--priority needs a number from 0 to 100, not '101'"},
        {{"--add", "a", "--priority", "-5"}, "--priority needs a number from 0 to 100, not '-5'"},
        {{"--add", "a", "--priority", "high"}, "not 'high'"},
        {{"--add", "a", "--highlight=yes"}, "option --highlight takes no value"},
        {{"--new=1"}, "option --new takes no value"},
        {{"--add", "a", "--list"}, "options --add and --list cannot be used together"},
        {{"--show", "--toggle"}, "options --show and --toggle cannot be used together"},
        {{"--count", "--quit"}, "options --count and --quit cannot be used together"},
        {{"--all"}, "option --all needs --list, --count or --export"},
        {{"--export", "list.doc"}, "cannot tell the format of 'list.doc'"},
        {{"--export", "/tmp/"}, "cannot tell the format of '/tmp/'"},
        {{"--export"}, "option --export needs a file"},
        {{"--import"}, "option --import needs a calendar file"},
        {{"--export", "a.ics", "--format", "json"}, "option --format needs --list or --count"},
        {{"--export", "a.ics", "--import", "b.ics"},
         "options --export and --import cannot be used together"},
        {{"--list", "--filter", "soon"}, "unknown filter 'soon'"},
        {{"--list", "--filter", "due-by=x"}, "due-by=N needs a number of days from -1000 to 1000"},
        {{"--list", "--filter", "due-by=1001"}, "not '1001'"},
        {{"--list", "--format", "xml"}, "--format needs text, markdown or json, not 'xml'"},
        {{"--list", "--count", "--format=markdown"}, "--format cannot be used with --count"},
    };
    for (const Case& c : cases) {
        const TCommandLine cl = Parse(c.args);
        // The expected text may stand anywhere in the message, so a case can give just the part
        // that matters, such as "not 'high'". An empty error fails too, since each expected text
        // has characters in it.
        EXPECT_NE(cl.Error.find(c.error), std::string::npos)
            << Joined(c.args) << "\n  error: " << cl.Error;
    }
}

// A deadline filter is coded as a number of days from the given date: 0 is today, 1 tomorrow and
// -7 a week ago. The filters that are not about a day have constants, and the two week filters
// have to be worked out from the date.
TEST(CommandLine, FilterNamesGiveTheFilterMenusCodes) {
    const double tuesday = EncodeDate(2026, 12, 15);
    const std::pair<const char*, int> cases[] = {
        {"overdue", FilterOverdue},
        {"today", 0},
        {"tomorrow", 1},
        {"week", DueByThisWeekCode(tuesday)},
        {"next-week", DueByNextWeekCode(tuesday)},
        {"no-deadline", FilterNoDeadline},
        {"highlighted", FilterHighlighted},
        {"due-by=-7", -7},
    };
    for (const auto& [text, expected] : cases) {
        // Far from the day counts expected below, so a call that reports success without setting
        // the code is noticed.
        int code = -99999;
        std::string error;
        EXPECT_TRUE(ListFilterCode(text, tuesday, code, error)) << text;
        EXPECT_EQ(code, expected) << text;
    }
    // From Tuesday the 15th to Sunday the 20th is 5 days. The plain number is checked here because
    // the table above compares the week's code only with the same function.
    EXPECT_EQ(DueByThisWeekCode(tuesday), 5); // up to Sunday
}

// Tuesday, 15 December 2026, 14:30.
const double Now = EncodeDateTime(2026, 12, 15, 14, 30);

TEST(When, ReadsEveryFormAtTheGivenMoment) {
    struct Case {
        const char* text;
        const char* pattern;
        int year, month, day, hour, minute;
    };
    // Hours count from the moment itself, so 14:30 and "+12h" give 02:30 on the 16th. A weekday
    // means its next occurrence with today included: "Tue" stays on the 15th and "monday" is six
    // days on. Parts of the pattern may be left out of the text, such as the "(ddd)" or the time,
    // and the year 27 is read as 2027.
    const Case cases[] = {
        {"today", "", 2026, 12, 15, 14, 30},
        {" Tomorrow ", "", 2026, 12, 16, 14, 30},
        {"+3d", "", 2026, 12, 18, 14, 30},
        {"+0d", "", 2026, 12, 15, 14, 30},
        {"+5h", "", 2026, 12, 15, 19, 30},
        {"+12h", "", 2026, 12, 16, 2, 30},
        {"friday", "", 2026, 12, 18, 14, 30},
        {"Tue", "", 2026, 12, 15, 14, 30}, // today is a Tuesday
        {"monday", "", 2026, 12, 21, 14, 30},
        {"SUNDAY", "", 2026, 12, 20, 14, 30},
        {"2027-01-05", "", 2027, 1, 5, 14, 30},
        {"2027-01-05 09:05", "", 2027, 1, 5, 9, 5},
        {"2027-01-05T23:59", "", 2027, 1, 5, 23, 59},
        {"12/24/2026", "mm/dd/yyyy (ddd)", 2026, 12, 24, 14, 30},
        {"12/24/2026 (Thu)", "mm/dd/yyyy (ddd)", 2026, 12, 24, 14, 30},
        {"1/5/27", "mm/dd/yyyy (ddd)", 2027, 1, 5, 14, 30},
        {"24.12.2026 18:45", "dd.mm.yyyy hh:nn", 2026, 12, 24, 18, 45},
        {"24.12.2026", "dd.mm.yyyy hh:nn", 2026, 12, 24, 14, 30},
        {"5 January 2027", "d mmmm yyyy", 2027, 1, 5, 14, 30},
        {"Jan 5, 2027 3:15 PM", "mmm d, yyyy h:nn am/pm", 2027, 1, 5, 15, 15},
        {"12/24/26 6:00:00 am", "c", 2026, 12, 24, 6, 0},
    };
    for (const Case& c : cases) {
        double value = 0;
        std::string error;
        // ASSERT ends the test at the first text that cannot be read, since the value compared
        // below would then mean nothing.
        ASSERT_TRUE(ParseWhen(c.text, Now, c.pattern, TDateLocaleData(), value, error))
            << c.text << " by '" << c.pattern << "': " << error;
        // Compared with the small tolerance of EXPECT_DOUBLE_EQ, because hours and minutes are
        // fractions of a day and two ways of reaching the same moment may differ in the last bits.
        EXPECT_DOUBLE_EQ(value, EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute))
            << c.text << " by '" << c.pattern << "'";
    }
}

TEST(When, RefusesWhatIsNoDateWithAClearMessage) {
    // There are two kinds of refusal. A text that fits no form "cannot be read"; one that has the
    // form YYYY-MM-DD but names no real moment is "no date and time of the calendar". "2026-12-24
    // 9:00" belongs to the second kind, as the hour needs two digits there.
    const std::pair<const char*, const char*> cases[] = {
        {"someday", "cannot read the date 'someday'; use YYYY-MM-DD[ HH:MM], today, tomorrow, a "
                    "weekday, +Nd, +Nh or the date format of the settings (mm/dd/yyyy (ddd))"},
        {"", "cannot read the date ''"},
        {"+d", "cannot read the date '+d'"},
        {"+3w", "cannot read the date '+3w'"},
        {"2026-02-30", "'2026-02-30' is no date and time of the calendar"},
        {"2026-12-24 25:00", "is no date and time of the calendar"},
        {"2026-12-24 9:00", "is no date and time of the calendar"},
        {"13/40/2026", "cannot read the date '13/40/2026'"},
        {"12/24/2026 junk", "cannot read the date"},
        {"12-24-2026", "cannot read the date"},
        {"+9999999d", "cannot read the date"},
    };
    for (const auto& [text, expected] : cases) {
        double value = 0;
        std::string error;
        EXPECT_FALSE(ParseWhen(text, Now, "mm/dd/yyyy (ddd)", TDateLocaleData(), value, error))
            << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << "\n  error: " << error;
    }
}

// A tree built for name clashes: "Garden" stands both under "Home" and at the top, "Work" and
// "work" differ in case only, and "Twice" exists twice on the same level. It is built anew for
// each test.
class CategoryPathTest : public testing::Test {
protected:
    void SetUp() override {
        Category().Id(1).Name("Home").AddTo(categories);
        Category().Id(2).Name("Garden").Parent(1).AddTo(categories);
        Category().Id(3).Name("Garden").AddTo(categories);
        Category().Id(4).Name("Work").AddTo(categories);
        Category().Id(5).Name("work").AddTo(categories);
        Category().Id(6).Name("Twice").AddTo(categories);
        Category().Id(7).Name("Twice").AddTo(categories);
        // Id 0 is a category like the others, and -1 is what an item without one gets. A lookup
        // that took 0 for "not found" would fail on this entry, whose name also holds a letter of
        // two bytes in UTF-8.
        Category().Id(0).Name("Caf\xC3\xA9").Parent(1).AddTo(categories);
    }
    TCategoryList categories;
};

TEST_F(CategoryPathTest, FindsACategoryByItsPathAsTheEditorShowsIt) {
    // Spaces around the names and the ">" do not count, and neither does case as long as one
    // category fits. An exact match goes first, so "work" is 5 and not ambiguous with "Work". A
    // path starts at the top level, so "Garden" alone is 3 and never the 2 under "Home".
    const std::pair<const char*, int> cases[] = {
        {"Home", 1},   {"Home > Garden", 2}, {"  Home>Garden ", 2}, {"home > GARDEN", 2},
        {"Garden", 3}, {"Work", 4},          {"work", 5},           {"Home > Caf\xC3\xA9", 0},
    };
    for (const auto& [path, expected] : cases) {
        int id = -99;
        std::string error;
        EXPECT_TRUE(FindCategoryByPath(categories, path, id, error)) << path << ": " << error;
        EXPECT_EQ(id, expected) << path;
    }
}

TEST_F(CategoryPathTest, RefusesAnUnknownOrAmbiguousPath) {
    // "WORK" equals neither name exactly and both without regard to case, so no choice can be
    // made. "Twice" is ambiguous even when written exactly.
    const std::pair<const char*, const char*> cases[] = {
        {"Home > Gardn", "there is no category \"Home > Gardn\"; write its path as the item "
                         "editor shows it (\"Home > Garden\"), categories are not created from "
                         "the command line"},
        {"Garden > Home", "there is no category \"Garden > Home\""},
        {"", "there is no category \"\""},
        {"WORK", "more than one category is called \"WORK\""},
        {"Twice", "more than one category is called \"Twice\""},
    };
    for (const auto& [path, expected] : cases) {
        int id = -99;
        std::string error;
        EXPECT_FALSE(FindCategoryByPath(categories, path, id, error)) << path;
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the expected text.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << path << "\n  error: " << error;
    }
}

TEST_F(CategoryPathTest, ARequestedItemIsMadeAsTheAddButtonStartsOneOrNotAtAll) {
    TSettings settings;
    TInstanceRequest request;
    request.Command = TInstanceCommand::Add;
    // Blanks and tabs at both ends are cut off before the title is stored, and a title of nothing
    // else is refused further down.
    request.Title = "  Cut the hedge\t";
    request.HasCategory = true;
    request.Category = "Home > Garden";
    TToDoItem item;
    std::string error;
    ASSERT_TRUE(
        MakeRequestedItem(request, Now, settings, categories, TDateLocaleData(), item, error))
        << error;
    EXPECT_EQ(item.Title, "Cut the hedge");
    EXPECT_EQ(item.CategoryID, 2);
    // The request names no priority, so the item gets the middle value of 50.
    EXPECT_EQ(item.Priority, 50);
    EXPECT_EQ(item.Progress, 0);
    EXPECT_FALSE(item.HasDeadline);
    EXPECT_FALSE(item.Highlight);
    EXPECT_TRUE(item.Expanded);
    EXPECT_DOUBLE_EQ(item.Created, Now);
    EXPECT_DOUBLE_EQ(item.Edited, Now);
    // The item leaves here without a Uid; making one is not part of this step.
    EXPECT_EQ(item.Uid, "");

    // The request still holds the text "Home > Garden". Only the flag is cleared, so the -1 below
    // shows that the flag decides and that the 2 in the reused item is overwritten.
    request.HasCategory = false;
    request.HasDue = true;
    request.Due = "12/24/2026";
    // 0 is a priority in its own right and must not be replaced by the default of 50.
    request.Priority = 0;
    request.Highlight = true;
    ASSERT_TRUE(
        MakeRequestedItem(request, Now, settings, categories, TDateLocaleData(), item, error));
    EXPECT_EQ(item.CategoryID, -1);
    EXPECT_TRUE(item.HasDeadline);
    EXPECT_DOUBLE_EQ(item.Deadline, EncodeDateTime(2026, 12, 24, 14, 30));
    EXPECT_EQ(item.Priority, 0);
    EXPECT_TRUE(item.Highlight);

    // Each change spoils one thing in a request that was just accepted, so the refusal can only
    // come from that change.
    const std::pair<std::function<void(TInstanceRequest&)>, const char*> refusals[] = {
        {[](TInstanceRequest& r) { r.Title = " \t "; },
         "Please enter a title for this to-do item."},
        {[](TInstanceRequest& r) { r.Due = "soon"; }, "cannot read the date 'soon'"},
        {[](TInstanceRequest& r) {
             r.HasCategory = true;
             r.Category = "Garage";
         },
         "there is no category \"Garage\""},
    };
    for (const auto& [change, expected] : refusals) {
        TInstanceRequest bad = request;
        change(bad);
        // Emptied so that the message of the case before cannot pass for this one.
        error.clear();
        EXPECT_FALSE(
            MakeRequestedItem(bad, Now, settings, categories, TDateLocaleData(), item, error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

} // namespace
