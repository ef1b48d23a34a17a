// test-timezones: UTC Europe/Berlin America/New_York
// What --list and --count print: the items chosen as the note and the filter
// menu choose them, their count read without holding the list, and JSON.
#include "data/DateTime.h"
#include "model/ListFilter.h"
#include "model/ScriptList.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Dates count in days, so Today + 1 is tomorrow at the same time. The clock below is fixed to this
// value, which keeps the overdue and due-by filters independent of the day of the run.
const double Today = EncodeDateTime(2026, 12, 15, 14, 30);

class ScriptListTest : public testing::Test {
protected:
    // Six items, five of them outside the hidden Attic. The awkward ones are kept on purpose: a
    // category 9 that does not exist, and two items that share ID 3.
    void SetUp() override {
        Category().Id(1).Name("Home").AddTo(categories);
        Category().Id(2).Name("Attic").Shown(false).AddTo(categories);
        Item().Id(0).Title("Overdue").Deadline(Today - 3).AddTo(items);
        Item().Id(1).Title("No deadline").Category(1).AddTo(items);
        Item().Id(2).Title("In the attic").Category(2).Deadline(Today + 1).AddTo(items);
        Item().Id(3).Title("Highlighted").Highlight().Deadline(Today + 20).AddTo(items);
        Item().Id(4).Title("Gone category").Category(9).Deadline(Today).AddTo(items);
        Item().Id(3).Title("Same id").AddTo(items); // read as written
    }
    // Counts by building the list, as the yardstick for the count that is read from text. The list
    // only refers to the items; the fixture's own list keeps them.
    int Chosen(const TListChoice& choice) {
        TToDoList out(std::string(), TOwnership::Refers);
        ChooseListedItems(items, choice, Context(), out);
        return out.Count();
    }
    // Made at each call from the fixture's members, so a test sets CurListIDs first and asks for
    // the context afterwards.
    TItemTextContext Context() {
        return {settings, categories, clock, [](double) { return std::string(); }};
    }
    TSettings settings;
    TCategoryList categories;
    TToDoList items;
    TFixedClock clock{Today};
};

TEST_F(ScriptListTest, TheCurrentListIsTheNotesAndOtherwiseTheFilterMenus) {
    // The IDs give the order too: 4, 1, 2 comes back as such, although the items are stored as 1,
    // 2, 4.
    settings.CurListIDs = {"4", "1", "2"};
    TToDoList out(std::string(), TOwnership::Refers);
    // An empty choice asks for neither every item nor a filter, and so for the current list. The
    // same out is used in all calls here, so the counts also show that it is refilled and not
    // added to.
    ChooseListedItems(items, {}, Context(), out);
    ASSERT_EQ(out.Count(), 3);
    EXPECT_EQ(out.ItemAt(0)->ID, 4);
    EXPECT_EQ(out.ItemAt(1)->ID, 1);
    EXPECT_EQ(out.ItemAt(2)->Title, "In the attic"); // as stored, even if hidden since

    // Mostly gone: every item of a shown category, as the window does.
    settings.CurListIDs = {"0", "70", "71"};
    // Only 0 of the three IDs exists. The current list is given up, and of six items the one in
    // the hidden category is left out.
    ChooseListedItems(items, {}, Context(), out);
    EXPECT_EQ(out.Count(), 5);
    for (int i = 0; i < out.Count(); ++i)
        EXPECT_NE(out.ItemAt(i)->CategoryID, 2);

    // The fields are EveryItem, Filtered and FilterCode. EveryItem brings in the hidden category
    // as well.
    ChooseListedItems(items, {true, false, 0}, Context(), out);
    EXPECT_EQ(out.Count(), items.Count());
    ChooseListedItems(items, {false, true, FilterNoDeadline}, Context(), out);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(out.ItemAt(0)->Title, "No deadline");
    // Three items have a deadline no later than tomorrow, yet 2 are chosen, so this filter is not
    // simply everything up to that day.
    ChooseListedItems(items, {true, true, 1}, Context(), out); // due by tomorrow
    EXPECT_EQ(out.Count(), 2);                                 // the attic's too
}

TEST_F(ScriptListTest, TheCountReadOneItemAtATimeIsTheLengthOfTheList) {
    // The same items as text: CountListedItems reads this, while Chosen works on the items in
    // memory, and both must agree.
    const std::string text = items.FormatText();
    const std::vector<std::vector<std::string>> currentLists = {
        {}, {"4", "1", "2"}, {"0", "70", "71"}, {"3", "3", "x", "1"}, {"0", "1", "2", "3", "4"}};
    // Two unfiltered choices and eight filter codes, each with and without EveryItem, make 18;
    // with five current lists that is 90 comparisons.
    std::vector<TListChoice> choices = {{}, {true, false, 0}};
    for (int code :
         {FilterOverdue, FilterNoDeadline, FilterHighlighted, 0, 1, 7, -2, FilterAllItems})
        for (bool every : {false, true})
            choices.push_back({every, true, code});
    for (const auto& ids : currentLists) {
        settings.CurListIDs = ids;
        for (const TListChoice& choice : choices)
            EXPECT_EQ(CountListedItems(text, choice, Context()), Chosen(choice))
                << "current list of " << ids.size() << ", every " << choice.EveryItem << ", filter "
                << (choice.Filtered ? choice.FilterCode : -1);
    }
    // The x matches nothing, 3 counts twice and 1 once. With most of its entries found, the
    // current list is still used.
    settings.CurListIDs = {"3", "3", "x", "1"};
    EXPECT_EQ(CountListedItems(text, {}, Context()), 3); // the first item 3, twice
}

TEST(ScriptList, JsonEscapesWhatItMustAndNamesWhatIsMissingNull) {
    TCategoryList categories;
    Category().Id(1).Name("Home").AddTo(categories);
    Category().Id(2).Name("Garden").Parent(1).AddTo(categories);
    TToDoList items;
    // In the title a blank follows each hex escape, except where another escape does. A letter
    // such as b or e there would be read as a further hex digit.
    Item()
        .Id(7)
        .Title(std::string("Tab\there \"quoted\" back\\slash \x01 caf\xC3\xA9 bad\xFF end"))
        .Category(2)
        .Priority(80)
        .Progress(30)
        .Uid("0f8fad5b-d9cb-469f-a165-70867728950e")
        .AddTo(items);
    // An empty title stays an empty string, while a missing Uid and an unknown category become
    // null.
    Item().Id(8).Title("").Category(5).AddTo(items);
    const std::string json = ListAsJson(items, categories);
    EXPECT_NE(json.find("\"id\": 7, \"title\": \"Tab\\u0009here \\\"quoted\\\" back\\\\slash "
                        "\\u0001 caf\xC3\xA9 bad\xEF\xBF\xBD end\", \"uid\": "
                        "\"0f8fad5b-d9cb-469f-a165-70867728950e\", \"category\": \"Home > "
                        "Garden\", \"priority\": 80, \"progress\": 30, \"deadline\": null"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"id\": 8, \"title\": \"\", \"uid\": null, \"category\": null"),
              std::string::npos)
        << json;
    EXPECT_EQ(ListAsJson(TToDoList(), categories), "[]\n");
}

TEST(ScriptList, DatesAreLocalTimeWithTheZonesOffset) {
    // getenv returns null when TZ is unset, and a std::string must not be built from null.
    const std::string zone = std::getenv("TZ") ? std::getenv("TZ") : "";
    const char* winter = zone == "Europe/Berlin"      ? "+01:00"
                         : zone == "America/New_York" ? "-05:00"
                                                      : "+00:00";
    const char* summer = zone == "Europe/Berlin"      ? "+02:00"
                         : zone == "America/New_York" ? "-04:00"
                                                      : "+00:00";
    if (zone != "UTC" && zone != "Europe/Berlin" && zone != "America/New_York")
        GTEST_SKIP() << "runs in the zones named at the top";
    // The offset belongs to the date shown, not to the day of the run: December gets the winter
    // offset and July the summer one.
    EXPECT_EQ(IsoDateTime(EncodeDateTime(2026, 12, 24, 18, 30, 5)),
              std::string("2026-12-24T18:30:05") + winter);
    EXPECT_EQ(IsoDateTime(EncodeDateTime(2027, 7, 1, 0, 0)),
              std::string("2027-07-01T00:00:00") + summer);
    // A value that is no date, or lies past the last one, gives an empty text.
    EXPECT_EQ(IsoDateTime(std::nan("")), "");
    EXPECT_EQ(IsoDateTime(MaxDateTime + 1), "");
}

} // namespace
