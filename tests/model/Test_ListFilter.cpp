/*
 * Checks which items a filter code lets through and which texts describe the filter or an empty
 * result. A code is either one of the named filters or a count of days relative to the clock's
 * date. The fixture puts items with chosen deadlines and categories into All, and FilterItems
 * writes the matches to Result by way of a context that ties settings, categories and clock
 * together. Tests change the settings or the clock between calls and expect the next call to
 * follow.
 */
#include "model/ListFilter.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// 13 May 2024 was a Monday, 19 May 2024 a Sunday.
double At(int y, int mo, int d, int h = 0, int mi = 0) {
    return EncodeDateTime(y, mo, d, h, mi);
}
// Midnight, so a fraction can be added for the time of day: Monday + 0.5 is noon.
const double Monday = At(2024, 5, 13);

class ListFilter : public ::testing::Test {
protected:
    ListFilter() {
        Category().Id(1).Name("Shown").AddTo(Categories);
        Category().Id(2).Name("Hidden").Shown(false).AddTo(Categories);
        // With the automatic rule off, the highlight filter depends on the item's own Highlight
        // flag. Tests that need the rule switch it on.
        Settings.AutoHighlight = false;
    }
    // An item due `days` days after the clock's date, at `time` of that day.
    TToDoItem& Due(int id, int days, double time = 0.5) {
        TToDoItem& item = Add(id);
        item.HasDeadline = true;
        // Cutting off the clock's time makes `days` count calendar days. With the clock at Monday
        // noon, days 1 and time 0.5 give Tuesday noon. The deadline is fixed here, so a later
        // Clock.Set does not move it.
        item.Deadline = std::trunc(Clock.Now()) + days + time;
        return item;
    }
    // The reference points to the item held by All, so it must not be used after All.ClearAll.
    TToDoItem& Add(int id) {
        auto* item = new TToDoItem;
        item->ID = id;
        item->CategoryID = -1;
        item->Deadline = 45000; // stored even without a deadline
        All.Add(item);
        return *item;
    }
    std::vector<int> Shown(int code) {
        // Result is reused from call to call, so FilterItems has to replace its old content. The
        // tests compare whole lists and would see leftovers.
        FilterItems(All, code, Context, Result);
        std::vector<int> ids;
        for (int i = 0; i < Result.Count(); ++i)
            ids.push_back(Result.ItemAt(i)->ID);
        return ids;
    }

    TSettings Settings;
    TCategoryList Categories;
    TFixedClock Clock{Monday + 0.5};
    // Filtering needs no formatted dates, so the formatter returns an empty string. Settings,
    // Categories and Clock have to be declared above, as they are initialised first.
    TItemTextContext Context{Settings, Categories, Clock, [](double) { return std::string(); }};
    TToDoList All;
    TToDoList Result{std::string(), TOwnership::Refers};
};

// The codes are the days left to the Sunday that ends the week: 7 minus the weekday for this week,
// 14 minus it for the next. A Saturday, weekday 6, gives 1 and 8.
TEST(WeekCodes, CountFromTheIsoWeekdayOfToday) {
    struct Case {
        double today;
        int weekday, thisWeek, nextWeek;
    };
    const Case cases[] = {
        {Monday, 1, 6, 13},
        {Monday + 1.75, 2, 5, 12},
        {At(2024, 5, 18, 23, 59), 6, 1, 8},
        {At(2024, 5, 19), 7, 0, 7},
        {At(1899, 12, 30), 6, 1, 8},    // day 0
        {At(1899, 12, 24, 6), 7, 0, 7}, // before day 0 the whole part is negative
        {At(1, 1, 1), 1, 6, 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsoWeekday(c.today), c.weekday) << c.today;
        EXPECT_EQ(DueByThisWeekCode(c.today), c.thisWeek) << c.today;
        EXPECT_EQ(DueByNextWeekCode(c.today), c.nextWeek) << c.today;
    }
}

TEST_F(ListFilter, EachCodeShowsItsItemsInTheListOrder) {
    // The identifier is 100 plus the offset, so 95 is five days overdue and 113 is due in 13 days.
    // Gaps such as the missing -4 show that a code is a limit and not an exact match.
    const int offsets[] = {-5, -3, -2, -1, 0, 1, 2, 6, 7, 13, 14};
    for (int d : offsets)
        Due(100 + d, d);
    Add(900); // no deadline
    Add(901).Highlight = true;
    Due(902, 20).Highlight = true;

    const std::vector<int> all = {95, 97, 98, 99, 100, 101, 102, 106, 107, 113, 114, 900, 901, 902};
    EXPECT_EQ(Shown(FilterAllItems), all);
    EXPECT_EQ(Shown(FilterOverdue), (std::vector<int>{95, 97, 98, 99}));
    EXPECT_EQ(Shown(FilterNoDeadline), (std::vector<int>{900, 901}));
    EXPECT_EQ(Shown(FilterHighlighted), (std::vector<int>{901, 902}));
    // Today never shows overdue items; 0 is today, -1 every overdue item.
    EXPECT_EQ(Shown(0), (std::vector<int>{100}));
    EXPECT_EQ(Shown(1), (std::vector<int>{100, 101}));
    EXPECT_EQ(Shown(-1), Shown(FilterOverdue));
    // A negative code asks for items at least that many days overdue, so -3 keeps the offsets -5
    // and -3 and drops -2.
    EXPECT_EQ(Shown(-3), (std::vector<int>{95, 97}));
    // On a Monday the week reaches 6 days ahead, the next week 13.
    EXPECT_EQ(Shown(DueByThisWeekCode(Clock.Now())), (std::vector<int>{100, 101, 102, 106}));
    EXPECT_EQ(Shown(DueByNextWeekCode(Clock.Now())),
              (std::vector<int>{100, 101, 102, 106, 107, 113}));

    // On a Sunday: only today, and today to 7 days ahead.
    Clock.Set(At(2024, 5, 19, 12));
    // The old deadlines were set from Monday's date, so the items are made again relative to
    // Sunday.
    All.ClearAll();
    for (int d : offsets)
        Due(100 + d, d);
    EXPECT_EQ(Shown(DueByThisWeekCode(Clock.Now())), (std::vector<int>{100}));
    EXPECT_EQ(Shown(DueByNextWeekCode(Clock.Now())), (std::vector<int>{100, 101, 102, 106, 107}));
}

TEST_F(ListFilter, DayCountsIgnoreTheTimeOfDay) {
    Clock.Set(Monday + 23.0 / 24 + 59.0 / 1440); // 23:59 today
    // Two minutes after the clock's time, but on the next date, so the item counts as one day
    // ahead.
    Due(1, 1, 1.0 / 1440);                       // 00:01 tomorrow
    EXPECT_EQ(Shown(0), std::vector<int>{});
    EXPECT_EQ(Shown(1), std::vector<int>{1});
    Clock.Set(Monday); // 00:00 today
    All.ClearAll();
    Due(2, 0, 23.0 / 24 + 59.0 / 1440);  // 23:59 today
    // One minute before the clock's time, yet already overdue because the date differs.
    Due(3, -1, 23.0 / 24 + 59.0 / 1440); // 23:59 yesterday
    EXPECT_EQ(Shown(0), std::vector<int>{2});
    EXPECT_EQ(Shown(FilterOverdue), std::vector<int>{3});
}

TEST_F(ListFilter, EveryDayCountOfTheDialogReachesExactlyItsDay) {
    TToDoItem item;
    item.HasDeadline = true;
    auto passes = [&](int code, int days) {
        // The deadline is at 06:00 and the clock stands at noon, so an item due today has already
        // passed its hour and must still not count as overdue.
        item.Deadline = std::trunc(Clock.Now()) + days + 0.25;
        return ItemPassesFilter(item, code, Context);
    };
    for (int n = -1000; n <= 1000; ++n) {
        ASSERT_TRUE(passes(n, n)) << n;
        ASSERT_FALSE(passes(n, n + 1)) << n;
        // From 0 up, a code covers today to day n and stops short of yesterday. Below 0 it covers
        // day n and everything earlier, but not today. For n = -1, yesterday and the day before
        // pass and today fails.
        if (n >= 0) {
            ASSERT_TRUE(passes(n, 0)) << n;
            ASSERT_FALSE(passes(n, -1)) << n;
        } else {
            ASSERT_TRUE(passes(n, n - 1)) << n;
            ASSERT_FALSE(passes(n, 0)) << n;
        }
    }
}

TEST_F(ListFilter, ItemsWithoutDeadlinePassOnlyTheirOwnTests) {
    Settings.AutoHighlight = true; // needs a deadline, so it does not apply
    // HasDeadline stays off, so neither the day counts nor the automatic highlight may look at
    // this date.
    Add(0).Deadline = Clock.Now(); // stored "today", but switched off
    Add(1).Highlight = true;
    for (int code : {FilterOverdue, 0, 1, 6, -1, -3, 1000, -1000})
        EXPECT_EQ(Shown(code), std::vector<int>{}) << code;
    EXPECT_EQ(Shown(FilterAllItems), (std::vector<int>{0, 1}));
    EXPECT_EQ(Shown(FilterNoDeadline), (std::vector<int>{0, 1}));
    EXPECT_EQ(Shown(FilterHighlighted), std::vector<int>{1});
}

TEST_F(ListFilter, HiddenCategoriesNeverEnterAndUnknownOnesCountAsNone) {
    Due(0, 0).CategoryID = 1;
    Due(1, 0).CategoryID = 2;  // hidden
    Due(2, 0);                 // none
    Due(3, 0).CategoryID = 77; // no such category
    EXPECT_EQ(Shown(FilterAllItems), (std::vector<int>{0, 2, 3}));
    Settings.ShowUncateged = false;
    // All four items are due today, so item 0 now passes the highlight filter without its own flag
    // being set.
    Settings.AutoHighlight = true;
    for (int code : {FilterAllItems, FilterHighlighted, 0, 1})
        EXPECT_EQ(Shown(code), std::vector<int>{0}) << code;
    // An unknown category is treated as none at the time of filtering; the number stored in the
    // item must not be rewritten.
    EXPECT_EQ(All.ItemAt(3)->CategoryID, 77);
    EXPECT_FALSE(IsItemCategoryShown(*All.ItemAt(3), Settings, Categories));
    Settings.ShowUncateged = true;
    EXPECT_TRUE(IsItemCategoryShown(*All.ItemAt(3), Settings, Categories));
}

// An item is shown if its category and all the parents above it are shown. Roses has its own flag
// on, but sits below Garden, which sits below the hidden category 2.
TEST_F(ListFilter, AHiddenParentKeepsItsSubCategoriesItemsOut) {
    Category().Id(3).Name("Garden").Parent(2).AddTo(Categories); // under hidden
    Category().Id(4).Name("Roses").Parent(3).AddTo(Categories);  // two levels under it
    Category().Id(5).Name("Office").Parent(1).AddTo(Categories); // under shown
    for (int id : {3, 4, 5})
        Due(id, 0).CategoryID = id;
    Settings.ShowUncateged = false;
    EXPECT_EQ(Shown(FilterAllItems), (std::vector<int>{5}));
    Categories.FindCategory(5)->Shown = false;
    EXPECT_EQ(EmptyListText(All, FilterAllItems, false, Context),
              "All items are in hidden categories");
    // Showing category 2 again brings back both levels below it, while item 5 stays out because
    // its own category was switched off above.
    Categories.FindCategory(2)->Shown = true;
    EXPECT_EQ(Shown(0), (std::vector<int>{3, 4}));
}

// Not-a-number passes no day filter in either direction. 1e300 lies beyond even 1000 days ahead,
// and minus infinity is overdue by any number of days. Without a day filter all three are listed.
TEST_F(ListFilter, DeadlinesOutsideTheCalendarAreSafe) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TToDoItem& notANumber = Add(0);
    notANumber.HasDeadline = true;
    notANumber.Deadline = nan;
    TToDoItem& farAhead = Add(1);
    farAhead.HasDeadline = true;
    farAhead.Deadline = 1e300;
    TToDoItem& farBack = Add(2);
    farBack.HasDeadline = true;
    farBack.Deadline = -inf;
    EXPECT_EQ(Shown(FilterOverdue), std::vector<int>{2});
    EXPECT_EQ(Shown(-1000), std::vector<int>{2});
    EXPECT_EQ(Shown(1000), std::vector<int>{});
    EXPECT_EQ(Shown(0), std::vector<int>{});
    EXPECT_EQ(Shown(FilterAllItems), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(std::isnan(notANumber.Deadline));
}

TEST_F(ListFilter, HidingCompletedLeavesOutOnlyItemsAtFullProgress) {
    Due(0, 0).Progress = 100;
    Due(1, 0).Progress = 99;
    Due(2, -1).Progress = 100;
    Add(3);
    FilterItems(All, FilterAllItems, Context, Result, true);
    ASSERT_EQ(Result.Count(), 2);
    EXPECT_EQ(Result.ItemAt(0)->ID, 1);
    EXPECT_EQ(Result.ItemAt(1)->ID, 3);
    // The one overdue item is finished, so nothing is left.
    FilterItems(All, FilterOverdue, Context, Result, true);
    EXPECT_EQ(Result.Count(), 0);
}

// The text depends on which step removed the last item. Hidden categories come first, then the
// filter, then completion. Item 0 is due in 3 days and finished: code 7 matches it, so completion
// is the reason given, while code 2 does not match it and the filter is named instead.
TEST_F(ListFilter, AnEmptyResultSaysWhatWasAskedAndWhyNothingCame) {
    EXPECT_EQ(EmptyListText(All, FilterOverdue, false, Context), ""); // no items at all
    Due(0, 3).Progress = 100;
    Due(1, 5).CategoryID = 2; // hidden
    struct Case {
        int code;
        bool hideCompleted;
        const char* text;
    } cases[] = {
        {FilterOverdue, false, "No items are overdue"},
        {FilterNoDeadline, false, "No items are without a deadline"},
        {FilterHighlighted, false, "No items are highlighted"},
        {0, false, "No items are due by today"},
        {1, false, "No items are due by tomorrow"},
        {2, false, "No items are due within 2 days"},
        // "Due by ..." with letters counts as -1000 days.
        {-1000, false, "No items are overdue by 1000 days or more"},
        {-1, false, "No items are overdue by 1 day or more"},
        // The only item of a shown category that passes is finished.
        {FilterAllItems, true, "All items are completed"},
        {7, true, "All matching items are completed"},
        {2, true, "No items are due within 2 days"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EmptyListText(All, c.code, c.hideCompleted, Context), c.text) << c.code;
    // Now both items are in the hidden category, and that reason replaces the text for code 0.
    All.ItemAt(0)->CategoryID = 2;
    EXPECT_EQ(EmptyListText(All, 0, false, Context), "All items are in hidden categories");
}

// Showing all items has no name, so the result is empty. The counts 0 and 1 are put into words,
// others carry their number, and a negative count is given without its sign.
TEST(FilterNames, NameTheActiveFilterForTheCountLine) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {{FilterAllItems, ""},
                 {FilterOverdue, "Overdue"},
                 {FilterNoDeadline, "No deadline"},
                 {FilterHighlighted, "Highlighted"},
                 {0, "Due by today"},
                 {1, "Due by tomorrow"},
                 {6, "Due in 6 days"},
                 {-3, "Overdue by 3 days"}};
    for (const Case& c : cases)
        EXPECT_EQ(FilterName(c.code), c.name) << c.code;
}

} // namespace
