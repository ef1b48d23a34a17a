// test-timezones: Europe/Berlin America/New_York
#include "data/DateTime.h"
#include "model/CalendarExchange.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// Turns a local date value into whole Unix seconds, so that two doubles for the same second
// compare equal despite rounding. A value that cannot be converted fails the test.
std::time_t Seconds(double local) {
    std::time_t seconds = 0;
    EXPECT_TRUE(DateTimeToUnix(local, seconds));
    return seconds;
}

// Keep i between 0 and 9: the last group has twelve digits, and i supplies the final one.
std::string NewUidLike(int i) {
    return "aaaaaaaa-0000-4000-8000-00000000000" + std::to_string(i);
}

// Home, Home > Garden, Work, and a second "Garden" at the top.
void AddCategories(TCategoryList& categories) {
    Category().Id(1).Name("Home").AddTo(categories);
    Category().Id(2).Name("Garden").Parent(1).AddTo(categories);
    Category().Id(0).Name("Work").AddTo(categories); // 0 is an identifier like any other
    Category().Id(4).Name("Garden").AddTo(categories);
}

// Each item shows a different part of the line format. Priorities 90, 50, 10 and 30 become A, C, E
// and D, and a uid is written only for the item that has one.
TEST(TodoTxt, OneLinePerItemWithTheMappedFields) {
    TCategoryList categories;
    Category().Id(1).Name("Home Office").AddTo(categories);
    TToDoList items;
    const double created = EncodeDateTime(2026, 3, 1, 9, 0);
    Item()
        .Title("Call Anna")
        .Priority(90)
        .Created(created)
        .Uid("0f8fad5b-d9cb-469f-a165-70867728950e")
        .AddTo(items);
    // The blank in "Home Office" is dropped because a project tag ends at a blank. The deadline
    // loses its time of day, and the plus in +1y marks a repeat counted from the due date.
    Item()
        .Title("Tax return")
        .Category(1)
        .Priority(50)
        .Created(created)
        .Deadline(EncodeDateTime(2026, 4, 30, 18, 0))
        .Rec("FREQ=YEARLY")
        .AddTo(items);
    // The line break becomes one space, as each item must stay on one line. X-FROM=DONE counts
    // from completion, so the repeat is 3d without a plus.
    Item()
        .Title("Water\r\nplants")
        .Priority(10)
        .Created(created)
        .Deadline(EncodeDateTime(2026, 3, 3, 8, 0))
        .Rec("FREQ=DAILY;INTERVAL=3;X-FROM=DONE")
        .AddTo(items);
    // A finished item starts with x and the day of its last edit, followed by the creation day;
    // its priority is left out.
    Item()
        .Title("Paid")
        .Priority(70)
        .Progress(100)
        .Created(created)
        .Edited(EncodeDateTime(2026, 3, 5, 12, 0))
        .AddTo(items);
    // Without a deadline the repeat is not written, although the item has a rule.
    Item().Title("Low").Priority(30).Created(created).Rec("FREQ=WEEKLY").AddTo(items);
    EXPECT_EQ(ExportTodoTxt(items, categories),
              "(A) 2026-03-01 Call Anna uid:0f8fad5b-d9cb-469f-a165-70867728950e\n"
              "(C) 2026-03-01 Tax return +HomeOffice due:2026-04-30 rec:+1y\n"
              "(E) 2026-03-01 Water plants due:2026-03-03 rec:3d\n"
              "x 2026-03-05 2026-03-01 Paid\n"
              "(D) 2026-03-01 Low\n");
}

TEST(TodoTxt, PriorityLettersAndRepeatRules) {
    // Both ends of each band: 81 to 100 is A, 61 to 80 is B, 41 to 60 is C, 21 to 40 is D, and 0
    // to 20 is E.
    const std::pair<int, char> letters[] = {{100, 'A'}, {81, 'A'}, {80, 'B'}, {61, 'B'}, {60, 'C'},
                                            {41, 'C'},  {40, 'D'}, {21, 'D'}, {20, 'E'}, {0, 'E'}};
    for (const auto& [priority, letter] : letters)
        EXPECT_EQ(TodoTxtPriority(priority), letter) << priority;
    // The weekdays of BYDAY are dropped and the weekly step is kept, but a rule with a COUNT gives
    // an empty text rather than a repeat without end.
    const std::pair<const char*, const char*> rules[] = {
        {"FREQ=WEEKLY", "+1w"},
        {"FREQ=MONTHLY;INTERVAL=2;X-FROM=DONE", "2m"},
        {"FREQ=WEEKLY;BYDAY=MO,TH", "+1w"},
        {"FREQ=WEEKLY;COUNT=3", ""},
        {"", ""},
    };
    for (const auto& [rule, text] : rules)
        EXPECT_EQ(TodoTxtRepeat(rule), text) << rule;
}

TEST(CalendarCategories, APathOrANameFindsTheCategory) {
    TCategoryList categories;
    AddCategories(categories);
    const TCalendarCategories known(categories);
    // Paths match without regard to case, and unknown values are passed over. With "Garden" and
    // "Home > Garden" together the nested category wins, although "Garden" alone is the path of
    // category 4. No match gives -1, since 0 is a real identifier here.
    const struct {
        std::vector<std::string> Values;
        int Want;
    } cases[] = {
        {{"Home > Garden"}, 2},
        {{"Garden", "Home > Garden"}, 2}, // as exported: the name, then the path
        {{"Garden"}, 4},                  // the path of the top-level one
        {{"garden"}, 4},
        {{"work"}, 0},
        {{"home > garden"}, 2},
        {{"Errands", "Work"}, 0},
        {{"Errands"}, -1},
        {{}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(known.Find(c.Values), c.Want) << (c.Values.empty() ? "" : c.Values[0]);
}

// Builds a to-do as if read from a calendar: CategoryID stays -1, and the category names travel
// beside the item until the merge looks them up.
TCalendarTodo Todo(std::string uid, std::string title, double edited,
                   std::vector<std::string> categories = {}) {
    TCalendarTodo todo;
    todo.Item.Uid = std::move(uid);
    todo.Item.Title = std::move(title);
    todo.Item.Edited = edited;
    todo.Item.CategoryID = -1;
    todo.Categories = std::move(categories);
    return todo;
}

// Of the five to-dos one updates an item, two are added and two are skipped. The merge only
// reports this and leaves the list itself as it was.
TEST(CalendarMerge, AKnownUidUpdatesWhenNewerAndEverythingElseIsAdded) {
    TCategoryList categories;
    AddCategories(categories);
    TToDoList all;
    const double edited = EncodeDateTime(2026, 5, 1, 12, 0);
    TToDoItem* older = Item()
                           .Id(4)
                           .Title("Old title")
                           .Uid("aaaaaaaa-0000-4000-8000-000000000001")
                           .Edited(edited)
                           .Expanded()
                           .AddTo(all);
    older->Rem = 15;
    Item()
        .Id(5)
        .Title("Mine")
        .Uid("aaaaaaaa-0000-4000-8000-000000000002")
        .Edited(edited)
        .AddTo(all);
    std::vector<TCalendarTodo> todos;
    // Date values count days, so 1.0 / 24 makes this one an hour newer than the stored item.
    todos.push_back(
        Todo("aaaaaaaa-0000-4000-8000-000000000001", "New title", edited + 1.0 / 24, {"Work"}));
    // Spells out the defaults, an interval of 1 counted from the due date; the merge must shorten
    // the rule to "FREQ=WEEKLY".
    todos.back().Item.Rec = "FREQ=WEEKLY;INTERVAL=1;X-FROM=DUE";
    // The same edit time is not newer, so the stored item "Mine" stays.
    todos.push_back(Todo("aaaaaaaa-0000-4000-8000-000000000002", "Stale", edited));
    todos.push_back(Todo("bbbbbbbb-0000-4000-8000-000000000003", "Fresh", edited, {"Errands"}));
    // Repeats the uid of the to-do before it. The first one counts, and this one is skipped even
    // though it is a day newer.
    todos.push_back(Todo("bbbbbbbb-0000-4000-8000-000000000003", "Twice", edited + 1));
    // With no uid there is nothing to match, so it is added as a new item.
    todos.push_back(Todo("", "No uid", edited, {"Home > Garden"}));
    EXPECT_EQ(UnknownCalendarCategories(todos, categories), std::vector<std::string>{"Errands"});

    TCalendarMerge merge = MergeCalendarTodos(todos, all, categories);
    // Stops the test here on a wrong count, as the next lines index into the list.
    ASSERT_EQ(merge.Updated.size(), 1u);
    EXPECT_EQ(merge.Updated[0].first, older);
    // The stored item with the calendar's values laid over it: ID, Expanded and Rem come from the
    // old item, as this to-do did not set them.
    const TToDoItem& fields = merge.Updated[0].second;
    EXPECT_EQ(fields.ID, 4);
    EXPECT_EQ(fields.Title, "New title");
    EXPECT_EQ(fields.CategoryID, 0);
    EXPECT_EQ(fields.Rec, "FREQ=WEEKLY");
    EXPECT_TRUE(fields.Expanded);
    EXPECT_EQ(fields.Rem, 15);
    EXPECT_EQ(older->Title, "Old title") << "the list is changed by the caller";
    ASSERT_EQ(merge.Added.size(), 2u);
    EXPECT_EQ(merge.Added[0]->Title, "Fresh");
    EXPECT_EQ(merge.Added[0]->CategoryID, -1);
    EXPECT_EQ(merge.Added[1]->Title, "No uid");
    EXPECT_EQ(merge.Added[1]->CategoryID, 2);
    EXPECT_EQ(merge.Skipped, 2);
}

// Export all items and import them into an empty list with the same categories.
TEST(CalendarMerge, ARoundTripKeepsWhatTheListShows) {
    TCategoryList categories;
    AddCategories(categories);
    TToDoList items;
    // Both sides of the spring and autumn changes of Europe and America.
    const double deadlines[] = {
        EncodeDateTime(2026, 3, 7, 23, 15, 1), EncodeDateTime(2026, 3, 9, 2, 30, 2),
        EncodeDateTime(2026, 3, 28, 12, 0, 3), EncodeDateTime(2026, 3, 30, 6, 59, 59),
        EncodeDateTime(2026, 10, 24, 22, 0),   EncodeDateTime(2026, 11, 2, 9, 45, 30)};
    // Items 1, 3 and 5 are in the two categories named "Garden", so the name alone would not bring
    // each back to the right one. -1 is an item without a category.
    const int itemCategories[] = {1, 2, 0, 4, -1, 2};
    // Priority and progress run from 0 to 100 in steps of 20, so both ends are covered. The title
    // of item 3 has the comma, semicolon and backslash that iCalendar text must escape, and
    // letters outside ASCII.
    for (int i = 0; i < 6; ++i)
        Item()
            .Id(i + 1)
            .Title("Item " + std::to_string(i) + (i == 3 ? ", with; marks \\ and – ü" : ""))
            .Category(itemCategories[i])
            .Priority(i * 20)
            .Progress(i * 20)
            .Created(EncodeDateTime(2026, 1, 1 + i, 8, 0, 0))
            .Edited(EncodeDateTime(2026, 2, 1 + i, 9, 30, 15))
            .Deadline(deadlines[i])
            .Highlight(i % 2 == 0)
            .Uid(NewUidLike(i))
            .Rec(i == 1   ? "FREQ=WEEKLY;BYDAY=MO,FR;X-FROM=DONE"
                 : i == 2 ? "FREQ=MONTHLY;INTERVAL=3"
                          : "")
            .AddTo(items);
    TCalendarReadResult read = ReadICalendar(WriteICalendar(items, categories), 0);
    ASSERT_EQ(read.Status, TCalendarRead::Read) << read.Error;
    EXPECT_TRUE(UnknownCalendarCategories(read.Todos, categories).empty());
    // Nothing to match against, so all six must come back as added, in their old order.
    const TToDoList empty;
    TCalendarMerge merge = MergeCalendarTodos(read.Todos, empty, categories);
    ASSERT_EQ(merge.Added.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TToDoItem& want = *items.ItemAt(i);
        const TToDoItem& got = *merge.Added[static_cast<size_t>(i)];
        SCOPED_TRACE(want.Title);
        EXPECT_EQ(got.Title, want.Title);
        EXPECT_EQ(got.CategoryID, want.CategoryID);
        // iCalendar knows only the priorities 0 to 9, so a value from 0 to 100 comes back rounded;
        // a difference of up to 7 is accepted.
        EXPECT_LE(std::abs(got.Priority - want.Priority), 7);
        EXPECT_EQ(got.Progress, want.Progress);
        EXPECT_EQ(Seconds(got.Deadline), Seconds(want.Deadline));
        EXPECT_EQ(Seconds(got.Created), Seconds(want.Created));
        EXPECT_EQ(Seconds(got.Edited), Seconds(want.Edited));
        EXPECT_EQ(got.Highlight, want.Highlight);
        EXPECT_EQ(got.Uid, want.Uid);
        EXPECT_EQ(got.Rec, want.Rec);
    }
}

} // namespace
