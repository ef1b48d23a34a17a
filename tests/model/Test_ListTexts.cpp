// test-timezones: UTC Europe/Berlin America/New_York
#include "model/ListTexts.h"

#include "data/DateFormat.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The whole part of the value counts days and the fraction is the time of day; 14 May 2024 is day
// 45426.
double At(int y, int mo, int d, int h = 0, int mi = 0) {
    return EncodeDateTime(y, mo, d, h, mi);
}

// The local wall clock read back from the system's seconds, as the program's
// clock reads it.
double ThroughSystemSeconds(double local) {
    // The conversion can report failure; the check then marks the test as failed instead of
    // letting the zero pass for a real time.
    std::time_t seconds = 0;
    EXPECT_TRUE(DateTimeToUnix(local, seconds));
    return DateTimeFromUnix(seconds);
}

// Holds one item with a deadline three days ahead of a fixed clock, and the context the text
// functions read. Tests change the settings, categories, clock or item and call again, without
// building a new context.
class ListTexts : public ::testing::Test {
protected:
    ListTexts() {
        Category().Id(1).Name("Home").AddTo(Categories);
        Category().Id(2).Name("Garden").Parent(1).AddTo(Categories);
        Category().Id(3).Name("Roses").Parent(2).AddTo(Categories);
        Item.Title = "My item title";
        Item.CategoryID = 3;
        Item.HasDeadline = true;
        Item.Deadline = At(2024, 5, 17, 18, 30);
        Item.Created = At(2024, 5, 1, 8, 15);
        Item.Edited = At(2024, 5, 2, 20, 45);
    }
    // The vector starts with a stale line, so the tests also show that BuildItemLines replaces
    // what it is given instead of appending to it.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines{"stale"};
        BuildItemLines(Item, lines, Context);
        return lines;
    }
    // Switches the whole range of fields off first, so the result does not depend on the defaults
    // or on an earlier call. The loop needs the enumerators from ifDeadline to ifEdition to be
    // consecutive.
    void ShowOnly(std::initializer_list<TItemField> fields) {
        for (int f = ifDeadline; f <= ifEdition; ++f)
            Settings.FieldShow(static_cast<TItemField>(f)) = false;
        for (TItemField f : fields)
            Settings.FieldShow(f) = true;
    }

    TSettings Settings;
    TCategoryList Categories;
    TFixedClock Clock{At(2024, 5, 14, 15, 4)}; // Tuesday
    // Context is built from the three members above it and so has to be declared after them. The
    // formatter reads the pattern when it is called, so a pattern changed in mid-test takes effect
    // at once.
    TItemTextContext Context{Settings, Categories, Clock, [this](double value) {
                                 return FormatDateTime(Settings.DateTimeFormat, value, {});
                             }};
    TToDoItem Item;
};

} // namespace

TEST(DaysUntilDue, CountsCalendarDaysNotSpansOfADay) {
    struct Case {
        double Deadline, Now;
        int Expected;
    } cases[] = {
        {At(2024, 5, 15, 0, 5), At(2024, 5, 14, 23, 55), 1},
        {At(2024, 5, 14, 23, 55), At(2024, 5, 14, 0, 5), 0},
        {At(2024, 5, 14, 0, 5), At(2024, 5, 14, 23, 55), 0},
        {At(2024, 5, 13, 23, 59), At(2024, 5, 14, 0, 0), -1},
        {At(2024, 5, 13, 0, 0), At(2024, 5, 14, 23, 59), -1},
        {At(2024, 4, 4, 12, 0), At(2024, 5, 14, 8, 0), -40},
        {At(2025, 5, 14, 12, 0), At(2024, 5, 14, 8, 0), 365},
        // Before the epoch day the whole part is still the date.
        {-1.25, 0.5, -1},
        {-1.75, -1.25, 0},
        // Stored nonsense counts but never overflows.
        {1e300, At(2024, 5, 14), 1000000000 - 45426},
        {-std::numeric_limits<double>::infinity(), 0, -1000000000},
        {std::nan(""), 45426.5, -45426},
    };
    // The expected values follow from subtracting whole parts cut towards zero: -1.25 against 0.5
    // gives -1 - 0 = -1, where rounding down would give -2. Huge values are held to 1000000000
    // either way, so 1e300 gives 999954574, and NaN counts as day 0. Even the difference of two
    // such limits fits an int.
    for (const Case& c : cases)
        EXPECT_EQ(DaysUntilDue(c.Deadline, c.Now), c.Expected) << c.Deadline << " " << c.Now;
}

// Nights in which the clocks change (in Berlin and New York) are 23 or 25
// hours long; a count by elapsed time would be off by one here.
TEST(DaysUntilDue, CountsAcrossDaylightSavingChanges) {
    // In Berlin only 22 hours 40 minutes pass from 31 March 00:30 to 1 April 00:10, yet the answer
    // is 1. On 27 October 24 hours 50 minutes pass between 00:05 and 23:55, yet it is 0.
    struct Case {
        double Deadline, Now;
        int Expected;
    } cases[] = {
        {At(2024, 4, 1, 0, 10), At(2024, 3, 31, 0, 30), 1},
        {At(2024, 3, 31, 23, 50), At(2024, 3, 30, 23, 55), 1},
        {At(2024, 10, 27, 23, 55), At(2024, 10, 27, 0, 5), 0},
        {At(2024, 10, 28, 0, 5), At(2024, 10, 27, 23, 55), 1},
        {At(2024, 3, 11, 0, 10), At(2024, 3, 10, 0, 30), 1},
        {At(2024, 11, 4, 0, 5), At(2024, 11, 3, 0, 10), 1},
        {At(2024, 11, 2, 23, 0), At(2024, 11, 4, 0, 30), -2},
    };
    for (const Case& c : cases) {
        TSettings settings;
        TCategoryList categories;
        TFixedClock clock(ThroughSystemSeconds(c.Now));
        // The count of days needs no date text, so the formatter returns an empty one.
        TItemTextContext context{settings, categories, clock, [](double) { return ""; }};
        TToDoItem item;
        item.HasDeadline = true;
        // The deadline takes the same way through system seconds as the clock, so a shift in the
        // conversion would show in the count of days.
        item.Deadline = ThroughSystemSeconds(c.Deadline);
        EXPECT_EQ(DaysUntilDue(item, context), c.Expected) << c.Deadline << " " << c.Now;
    }
}

// The cases sit on both sides of midnight, where the text changes: 15 May 23:59 is still
// "Tomorrow" and one minute later it is "In 2 days". One day overdue keeps the plural "days".
TEST_F(ListTexts, DueTextNamesTheDays) {
    struct Case {
        double Deadline;
        const char* Expected;
    } cases[] = {
        {At(2024, 5, 14, 23, 59), "Today"},          {At(2024, 5, 14, 0, 0), "Today"},
        {At(2024, 5, 15, 0, 0), "Tomorrow"},         {At(2024, 5, 15, 23, 59), "Tomorrow"},
        {At(2024, 5, 16, 0, 0), "In 2 days"},        {At(2024, 5, 17, 0, 0), "In 3 days"},
        {At(2024, 5, 13, 23, 59), "Overdue 1 days"}, {At(2024, 5, 13, 0, 0), "Overdue 1 days"},
        {At(2024, 4, 4, 0, 0), "Overdue 40 days"},
    };
    for (const Case& c : cases) {
        Item.Deadline = c.Deadline;
        EXPECT_EQ(DueText(Item, Context), c.Expected) << c.Deadline;
    }
    // The stored date is the clock's own day, so the text would read "Today" if the flag were
    // ignored.
    Item.HasDeadline = false;
    Item.Deadline = At(2024, 5, 14); // a stored value that does not count
    EXPECT_EQ(DueText(Item, Context), "No specific deadline");
}

TEST_F(ListTexts, DeadlineTextFormatsWithTheSettingsPattern) {
    EXPECT_EQ(DeadlineText(Item, Context), "05/17/2024 (Fri)");
    // In this pattern mmm is the month's short name and nn the minutes, so 18:30 appears only once
    // the pattern asks for it.
    Settings.DateTimeFormat = "dd mmm yyyy (ddd), hh:nn";
    EXPECT_EQ(DeadlineText(Item, Context), "17 May 2024 (Fri), 18:30");
    Item.HasDeadline = false;
    EXPECT_EQ(DeadlineText(Item, Context), "No specific deadline");
}

TEST_F(ListTexts, CategoryTextIsThePathOrNone) {
    EXPECT_EQ(CategoryText(Item, Context), "Home > Garden > Roses");
    Item.CategoryID = 1;
    EXPECT_EQ(CategoryText(Item, Context), "Home");
    // No category, zero and an unknown number must all read the same, so a category deleted from
    // the list leaves no odd text behind.
    for (int missing : {-1, 0, 99}) {
        Item.CategoryID = missing;
        EXPECT_EQ(CategoryText(Item, Context), "None") << missing;
    }
    // The category is found here, but its path is empty, so the check for "None" has to look at
    // the text and not just at whether the category exists.
    Categories.FindCategory(1)->Name.clear(); // a path that comes out empty
    Item.CategoryID = 1;
    EXPECT_EQ(CategoryText(Item, Context), "None");
}

TEST_F(ListTexts, BuildItemLinesInTheDefaultOrder) {
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Deadline: 05/17/2024 (Fri)", "Due by: In 3 days",
                                                 "Category: Home > Garden > Roses"}));
    // By default the creation and edit times are hidden; switched on, they follow the other three
    // without changing their order.
    ShowOnly({ifDeadline, ifDueDays, ifCategory, ifCreation, ifEdition});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Deadline: 05/17/2024 (Fri)", "Due by: In 3 days",
                                                 "Category: Home > Garden > Roses",
                                                 "Created on: 05/01/2024 (Wed)",
                                                 "Edited on: 05/02/2024 (Thu)"}));
}

TEST_F(ListTexts, BuildItemLinesFollowsTheChosenPositions) {
    Settings.CategoryOrder = 0;
    Settings.DeadlineOrder = 1;
    Settings.DueDaysOrder = 2;
    Settings.CreationOrder = 3;
    Settings.EditionOrder = 4;
    // Positions 1, 3 and 4 belong to hidden fields and leave no blank line, so the lines at
    // positions 0 and 2 become neighbours.
    ShowOnly({ifCategory, ifDueDays});
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Category: Home > Garden > Roses", "Due by: In 3 days"}));

    Settings.EditionOrder = 0;
    Settings.CreationOrder = 1;
    Settings.CategoryOrder = 2;
    Settings.DueDaysOrder = 3;
    Settings.DeadlineOrder = 4;
    // The positions are now the reverse of the default, and the lines come out at 0, 1 and 4.
    ShowOnly({ifEdition, ifCreation, ifDeadline});
    Settings.DateTimeFormat = "yyyy-mm-dd hh:nn";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Edited on: 2024-05-02 20:45",
                                                 "Created on: 2024-05-01 08:15",
                                                 "Deadline: 2024-05-17 18:30"}));

    // Orders from an edited file: the edit time fills every unclaimed position.
    Settings.DeadlineOrder = Settings.DueDaysOrder = Settings.CategoryOrder = 7;
    Settings.CreationOrder = 7;
    // EditionOrder is still 0, but with the other orders at 7 nothing claims positions 0 to 4.
    // Each of the five then yields the edit time, which is shown, so the line appears five times.
    EXPECT_EQ(Lines(), std::vector<std::string>(5, "Edited on: 2024-05-02 20:45"));
}

TEST_F(ListTexts, TheRepeatLineTakesItsPositionAmongTheOthers) {
    Item.Rec = "FREQ=WEEKLY;BYDAY=FR";
    Settings.RepeatShow = true;
    // Position 1 puts the line before the one that held that place, and the due days and category
    // move down by one.
    Settings.RepeatOrder = 1;
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Deadline: 05/17/2024 (Fri)", "Repeats: every week",
                                        "Due by: In 3 days", "Category: Home > Garden > Roses"}));
    // The count comes from the settings alone, without an item: three default fields and the
    // repeat line.
    EXPECT_EQ(ItemLineCount(Settings), 4);
    // Position 5 lies behind the five other fields, so the line comes last. A rule with a COUNT
    // has no plain wording here and reads as custom.
    Settings.RepeatOrder = 5;
    Item.Rec = "FREQ=DAILY;COUNT=2";
    EXPECT_EQ(Lines().back(), "Repeats (custom)");
    // The item keeps its rule; the setting alone removes the line.
    Settings.RepeatShow = false;
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(ListTexts, BuildItemLinesWithEveryFieldOffIsEmpty) {
    ShowOnly({});
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ListTexts, NoDeadlineReadsTheSameInBothLines) {
    Item.HasDeadline = false;
    Item.CategoryID = -1;
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Deadline: No specific deadline",
                                        "Due by: No specific deadline", "Category: None"}));
}

// An item is highlighted by its own flag, or automatically when it has a deadline and the days
// left are at most DueDays. With a limit of 2 on 14 May, 16 May 23:00 counts 2 and qualifies while
// 17 May 00:00 counts 3 and does not. Overdue items have negative counts and so qualify under
// every limit used here.
TEST_F(ListTexts, HighlightByFlagAndByNearDeadline) {
    struct Case {
        bool Auto;
        int DueDays;
        bool Flag;
        bool HasDeadline;
        double Deadline;
        bool Expected;
    } cases[] = {
        {true, 2, false, true, At(2024, 5, 16, 23, 0), true},   // due in 2 days
        {true, 2, false, true, At(2024, 5, 17, 0, 0), false},   // due in 3 days
        {true, 2, false, true, At(2024, 4, 4, 12, 0), true},    // overdue by 40 days
        {true, 0, false, true, At(2024, 5, 14, 23, 59), true},  // due today
        {true, 0, false, true, At(2024, 5, 15, 0, 0), false},   // tomorrow
        {true, 0, false, true, At(2024, 5, 13, 0, 0), true},    // overdue
        {true, 2, false, false, At(2024, 5, 14, 0, 0), false},  // no deadline
        {true, 2, true, false, At(2024, 5, 14, 0, 0), true},    // own flag
        {false, 2, false, true, At(2024, 5, 14, 12, 0), false}, // automatic off
        {false, 2, false, true, At(2024, 4, 4, 12, 0), false},
        {false, 0, true, true, At(2030, 1, 1, 0, 0), true},
    };
    for (const Case& c : cases) {
        // Each case sets all the inputs, so nothing carries over from the case before.
        Settings.AutoHighlight = c.Auto;
        Settings.DueDays = c.DueDays;
        Item.Highlight = c.Flag;
        Item.HasDeadline = c.HasDeadline;
        Item.Deadline = c.Deadline;
        EXPECT_EQ(IsItemHighlighted(Item, Context), c.Expected)
            << "auto " << c.Auto << " days " << c.DueDays << " flag " << c.Flag << " deadline "
            << c.HasDeadline << " " << c.Deadline;
    }
}

TEST_F(ListTexts, TodayFollowsTheClock) {
    Item.Deadline = At(2024, 5, 15, 9, 0);
    EXPECT_EQ(DueText(Item, Context), "Tomorrow");
    // The context reads the clock anew for each text, so a program left running past midnight gets
    // the new day without rebuilding anything.
    Clock.Set(At(2024, 5, 15, 0, 1));
    EXPECT_EQ(DueText(Item, Context), "Today");
    // The deadline is only 15 hours and 1 minute past, but the date has changed, and that makes it
    // one day overdue.
    Clock.Set(At(2024, 5, 16, 0, 1));
    EXPECT_EQ(DueText(Item, Context), "Overdue 1 days");
}

TEST(ShownTitle, KeepsTitlesUpToTheLimitAndCutsLongerOnesAtACharacter) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string euro = "\xE2\x82\xAC"; // three bytes, one character
    // A title of as many euro signs as the limit allows has three times as many bytes, so a limit
    // counted in bytes would cut it.
    std::string euros;
    for (size_t i = 0; i < ShownTitleLimit; ++i)
        euros += euro;
    struct Case {
        std::string Title;
        std::string Shown;
    } cases[] = {
        {"", ""},
        {"Buy milk", "Buy milk"},
        {std::string(ShownTitleLimit, 'a'), std::string(ShownTitleLimit, 'a')},
        {std::string(ShownTitleLimit + 1, 'a'), std::string(ShownTitleLimit, 'a') + ellipsis},
        // The limit counts characters, not bytes, and never splits one.
        {euros, euros},
        {euros + "b", euros + ellipsis},
        {std::string(10 * 1024 * 1024, 'x'), std::string(ShownTitleLimit, 'x') + ellipsis},
    };
    // A title exactly at the limit stays whole. One character more cuts it back to the limit and
    // adds the ellipsis, so a cut title is one character longer than the limit.
    for (const Case& c : cases)
        EXPECT_EQ(ShownTitle(c.Title), c.Shown) << c.Title.size() << " bytes";
}
