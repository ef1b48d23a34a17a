/*
 * Checks that sorting and reversing a shown list move the contents of items among the records that
 * list refers to, while the records themselves and the items not shown stay in place. The fixture
 * adds items to an owning list and to a referring one, so a sort of the second can be read back
 * through either. Small tests pin down the order for the sort keys, and a random test then holds
 * SortItems against a plain bubble sort, with ties and NaN dates included. Lists are compared by
 * copies of their fields, since comparing pointers would hide a move of contents.
 */
#include "model/ListFilter.h"
#include "model/ListSort.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Every field, so that a comparison of two lists sees any content that moved
// wrongly. NaN dates compare equal to each other here.
auto Fields(const TToDoItem& i) {
    auto date = [](double d) { return std::isnan(d) ? -1e308 : d; };
    return std::make_tuple(i.ID, i.Title, i.CategoryID, i.Priority, i.Progress, date(i.Created),
                           date(i.Edited), i.Highlight, date(i.Deadline), i.HasDeadline,
                           i.Expanded);
}
using TFields = decltype(Fields(TToDoItem()));

// The tuples are copies, so a result taken before an exchange still shows the old contents
// afterwards.
std::vector<TFields> Contents(const TToDoList& list) {
    std::vector<TFields> contents;
    for (int i = 0; i < list.Count(); ++i)
        contents.push_back(Fields(*list.ItemAt(i)));
    return contents;
}

std::vector<int> IDs(const TToDoList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.ItemAt(i)->ID);
    return ids;
}

// The bubble sort with early stop, exchange by exchange.
void LiteralBubbleSort(const TToDoList& list, int key, const TCategoryList& categories) {
    // After a pass the item that belongs last among 0 to n + 1 sits at n + 1, so the next pass can
    // end one pair earlier. With no or one item n starts below zero and nothing is compared.
    for (int n = list.Count() - 2; n >= 0; --n) {
        bool exchanged = false;
        for (int i = 0; i <= n; ++i) {
            // Equal keys must not count as out of order: exchanging them would undo the stable
            // order and keep the passes from ending early.
            if (ItemsOutOfOrder(*list.ItemAt(i), *list.ItemAt(i + 1), key, categories)) {
                ExchangeItems(*list.ItemAt(i), *list.ItemAt(i + 1));
                exchanged = true;
            }
        }
        // A pass without an exchange has found every remaining pair in order, so later passes
        // could change nothing.
        if (!exchanged)
            break;
    }
}

class ListSort : public ::testing::Test {
protected:
    // The paths become "Home", "Home > Garden", "Work" and "home"; the last differs from the first
    // only in case, which tells byte order from an order that ignores case.
    ListSort() {
        Category().Id(1).Name("Home").AddTo(Categories);
        Category().Id(2).Name("Garden").Parent(1).AddTo(Categories);
        Category().Id(3).Name("Work").AddTo(Categories);
        Category().Id(4).Name("home").AddTo(Categories);
    }
    // All owns the new record and Shown only refers to it, so it is deleted once. The returned
    // reference stays good while further items are added, because the lists hold pointers.
    TToDoItem& Add(int id, const std::string& title = "x") {
        auto* item = new TToDoItem;
        item->ID = id;
        item->Title = title;
        item->CategoryID = -1;
        All.Add(item);
        Shown.Add(item);
        return *item;
    }
    // Sorts Shown in place, so a second call starts from the order the first one left, and ties
    // show that order.
    std::vector<int> SortedIDs(int key) {
        SortItems(Shown, key, Categories);
        return IDs(Shown);
    }

    TCategoryList Categories;
    TToDoList All;
    // Declared after All and therefore destroyed before it, so its references do not outlive the
    // records.
    TToDoList Shown{std::string(), TOwnership::Refers};
};

TEST_F(ListSort, TitlesInByteOrder) {
    Add(0, "apple");
    Add(1, "Item 2");
    Add(2, "\xC3\x84pfel"); // bytes above 127 sort after every ASCII letter
    Add(3, "Zebra");
    Add(4, "Item");
    Add(5, "");
    // The empty title comes first, "Item" precedes the longer "Item 2", and "Zebra" precedes
    // "apple" because capitals have lower byte values.
    EXPECT_EQ(SortedIDs(skTitle), (std::vector<int>{5, 4, 1, 3, 0, 2}));
}

TEST_F(ListSort, CategoriesByPathWithNoneFirst) {
    Add(0).CategoryID = 2;  // Home > Garden
    Add(1).CategoryID = 3;  // Work
    Add(2).CategoryID = 1;  // Home
    Add(3).CategoryID = -1; // none
    Add(4).CategoryID = 4;  // home
    Add(5).CategoryID = 99; // no such category: as none
    // Items 3 and 5 both count as without a category and keep their order. "Home" precedes its own
    // extension "Home > Garden", and "home" comes after "Work" because its first byte is higher.
    EXPECT_EQ(SortedIDs(skCategory), (std::vector<int>{3, 5, 2, 0, 1, 4}));
}

TEST_F(ListSort, NumbersAndDatesInTheirDirections) {
    struct Row {
        int priority, progress;
        double deadline, created, edited;
        bool hasDeadline;
    };
    const Row rows[] = {
        {50, 30, 45010, 45000.5, 45003, true},  {90, 10, 45002, 45001.5, 45001, true},
        {50, 80, 45005, 45002.5, 45009, false}, // placed by its stored deadline
        {10, 10, NaN, NaN, NaN, true},          // not a number: below every number
        {90, 50, 45001, 45000.25, 45002, true},
    };
    for (int i = 0; i < 5; ++i) {
        TToDoItem& item = Add(i);
        item.Priority = rows[i].priority;
        item.Progress = rows[i].progress;
        item.Deadline = rows[i].deadline;
        item.Created = rows[i].created;
        item.Edited = rows[i].edited;
        item.HasDeadline = rows[i].hasDeadline;
    }
    // Each starts from the order the previous sort left.
    EXPECT_EQ(SortedIDs(skPriority), (std::vector<int>{1, 4, 0, 2, 3}));
    // Progress rises while priority falls. Items 1 and 3 tie at 10 and stay in the order the
    // priority sort gave them.
    EXPECT_EQ(SortedIDs(skProgress), (std::vector<int>{1, 3, 0, 4, 2}));
    EXPECT_EQ(SortedIDs(skDeadline), (std::vector<int>{3, 4, 1, 2, 0}));
    // Creation and edit times run newest first, so the NaN item, lowest of all, moves from the
    // front of the deadline order to the end here.
    EXPECT_EQ(SortedIDs(skCreation), (std::vector<int>{2, 1, 0, 4, 3}));
    EXPECT_EQ(SortedIDs(skEdition), (std::vector<int>{2, 0, 4, 1, 3}));
    // An unknown key changes nothing.
    EXPECT_EQ(SortedIDs(7), (std::vector<int>{2, 0, 4, 1, 3}));
    EXPECT_EQ(SortedIDs(-1), (std::vector<int>{2, 0, 4, 1, 3}));
}

TEST_F(ListSort, EqualPrioritiesKeepTheirOrderAndReverseTurnsIt) {
    const int priorities[] = {50, 80, 50, 20, 80, 50};
    for (int i = 0; i < 6; ++i)
        Add(i).Priority = priorities[i];
    // The two items of 80 come first as 1, 4, then the three of 50 as 0, 2, 5, then 3 with 20.
    EXPECT_EQ(SortedIDs(skPriority), (std::vector<int>{1, 4, 0, 2, 5, 3}));
    ReverseItems(Shown);
    // Reversing mirrors the whole list, ties included: 0, 2, 5 becomes 5, 2, 0. It is not a sort
    // in the other direction, which would keep the ties as they were.
    EXPECT_EQ(IDs(Shown), (std::vector<int>{3, 5, 2, 0, 4, 1}));
    ReverseItems(Shown);
    EXPECT_EQ(IDs(Shown), (std::vector<int>{1, 4, 0, 2, 5, 3}));
}

TEST_F(ListSort, EmptyAndSingleListsStayAsTheyAre) {
    SortItems(Shown, skTitle, Categories);
    ReverseItems(Shown);
    EXPECT_EQ(Shown.Count(), 0);
    Add(7, "alone");
    SortItems(Shown, skTitle, Categories);
    ReverseItems(Shown);
    EXPECT_EQ(IDs(Shown), std::vector<int>{7});
}

TEST_F(ListSort, ShownItemsMoveAmongTheirOwnPlacesInTheWholeList) {
    // The whole list holds six items; a filter has shown those at 1, 3 and 4.
    const char* titles[] = {"m", "z", "c", "a", "k", "b"};
    for (int i = 0; i < 6; ++i) {
        auto* item = new TToDoItem;
        item->ID = i;
        item->Title = titles[i];
        item->CategoryID = i == 2 ? 3 : -1;
        All.Add(item);
    }
    // The pointers are taken before the sort, so the test can tell moved contents from moved
    // references.
    TToDoItem* records[] = {All.ItemAt(1), All.ItemAt(3), All.ItemAt(4)};
    for (TToDoItem* r : records)
        Shown.Add(r);
    SortItems(Shown, skTitle, Categories);
    EXPECT_EQ(IDs(Shown), (std::vector<int>{3, 4, 1}));
    // The references stay where they were; the contents moved.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Shown.ItemAt(i), records[i]);
    // The shown titles z, a, k sort to a, k, z and fill places 1, 3 and 4 in turn, which puts
    // items 3, 4 and 1 there.
    EXPECT_EQ(IDs(All), (std::vector<int>{0, 3, 2, 4, 1, 5}));
    // "Show All Items" lists them in their sorted order at the places shown
    // items held; the others have not moved.
    TSettings settings;
    TFixedClock clock(45000);
    TItemTextContext context{settings, Categories, clock, [](double) { return std::string(); }};
    FilterItems(All, FilterAllItems, context, Shown);
    EXPECT_EQ(IDs(Shown), (std::vector<int>{0, 3, 2, 4, 1, 5}));
    EXPECT_EQ(Shown.ItemAt(2)->CategoryID, 3); // the item at 2 kept every field

    // Shown in another order than the whole list's, the contents still only
    // move among the shown records.
    Shown.Clear();
    // Places 5, 0 and 2 hold b, m and c. Sorted in the shown order, b stays at 5, c goes to 0 and
    // m to 2, so the whole list itself does not end up sorted.
    for (int p : {5, 0, 2})
        Shown.Add(All.ItemAt(p));
    SortItems(Shown, skTitle, Categories);
    EXPECT_EQ(IDs(All), (std::vector<int>{2, 3, 0, 4, 1, 5}));
}

TEST_F(ListSort, ExchangeSwapsEveryField) {
    TToDoItem& a = Add(1, "first");
    // Starts from a default item and gives the numeric fields different values, so that a field
    // exchanged with the wrong one shows up.
    a = TToDoItem();
    a.ID = 1;
    a.Title = "first";
    a.CategoryID = 2;
    a.Priority = 3;
    a.Progress = 4;
    a.Created = 5;
    a.Edited = 6;
    a.Highlight = true;
    a.Deadline = 7;
    a.HasDeadline = true;
    a.Expanded = true;
    TToDoItem& b = Add(8, "second");
    const TFields before = Fields(a), other = Fields(b);
    ExchangeItems(a, b);
    EXPECT_EQ(Fields(a), other);
    EXPECT_EQ(Fields(b), before);
    // Exchanging an item with itself must keep its contents; a sort meets this case when one
    // record is listed twice.
    ExchangeItems(a, a);
    EXPECT_EQ(Fields(a), other);
}

// A random whole list with many equal keys, a random part of it shown in a
// random order.
void MakeRandomLists(std::mt19937& random, TToDoList& all, TToDoList& shown) {
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* words[] = {
        "", "a", "B", "b", "Item", "Item 2", "zebra", "Zebra", "\xC3\xA9t\xC3\xA9"};
    // With six dates for up to 300 items, ties are frequent, which is where an unstable sort would
    // differ.
    const double dates[] = {45000, 45000.5, 45001, 44999.75, -3.5, NaN};
    const int count = pick(301);
    for (int i = 0; i < count; ++i) {
        auto* item = new TToDoItem;
        item->ID = i;
        item->Title = words[pick(9)];
        item->CategoryID = pick(7) - 1; // -1, 0 (no such category) .. 5 (none either)
        item->Priority = pick(4) * 25;
        item->Progress = pick(3) * 50;
        item->Created = dates[pick(6)];
        item->Edited = dates[pick(6)];
        item->Deadline = dates[pick(6)];
        item->HasDeadline = pick(2) == 0;
        item->Highlight = pick(2) == 0;
        item->Expanded = pick(2) == 0;
        all.Add(item);
    }
    std::vector<int> places(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        places[static_cast<size_t>(i)] = i;
    std::shuffle(places.begin(), places.end(), random);
    // Keeping the front of the shuffled places gives a random selection in random order, from no
    // item up to the whole list.
    places.resize(static_cast<size_t>(count == 0 ? 0 : pick(count + 1)));
    for (int p : places)
        shown.Add(all.ItemAt(p));
}

TEST_F(ListSort, FastSortEqualsTheLiteralBubbleSort) {
    std::mt19937 random(20240513);
    for (int round = 0; round < 60; ++round) {
        // The last round of this loop uses a key one past skEdition, for which both sorts must
        // leave the lists alone.
        for (int key = skPriority; key <= skEdition + 1; ++key) {
            TToDoList fastAll, slowAll;
            TToDoList fast{std::string(), TOwnership::Refers},
                slow{std::string(), TOwnership::Refers};
            // Copied before the generator moves on, so both calls draw the same numbers and build
            // equal lists with separate records.
            std::mt19937 copy = random;
            MakeRandomLists(random, fastAll, fast);
            MakeRandomLists(copy, slowAll, slow);
            SortItems(fast, key, Categories);
            LiteralBubbleSort(slow, key, Categories);
            ASSERT_EQ(Contents(fastAll), Contents(slowAll)) << "round " << round << " key " << key;
            ASSERT_EQ(Contents(fast), Contents(slow)) << "round " << round << " key " << key;
            // And reversed afterwards.
            ReverseItems(fast);
            // Exchanges from both ends towards the middle; with an odd count the middle item
            // stays.
            for (int i = 0, j = slow.Count() - 1; i < j; ++i, --j)
                ExchangeItems(*slow.ItemAt(i), *slow.ItemAt(j));
            ASSERT_EQ(Contents(fastAll), Contents(slowAll)) << "round " << round << " key " << key;
        }
    }
}

TEST_F(ListSort, AListThatHoldsARecordTwiceLosesNoItem) {
    // A hand-edited settings file can name one item twice in the shown list.
    Add(0, "b");
    Add(1, "a");
    Add(2, "c");
    Shown.Clear();
    for (int p : {0, 0, 2, 1, 2})
        Shown.Add(All.ItemAt(p));
    TToDoList allCopy, shownCopy{std::string(), TOwnership::Refers};
    for (int i = 0; i < All.Count(); ++i)
        allCopy.Add(new TToDoItem(*All.ItemAt(i)));
    // The copy must refer to its own records, or the second sort would work on the result of the
    // first.
    for (int p : {0, 0, 2, 1, 2})
        shownCopy.Add(allCopy.ItemAt(p));
    SortItems(Shown, skTitle, Categories);
    LiteralBubbleSort(shownCopy, skTitle, Categories);
    // The listed places start as b, b, c, a, c and the bubble sort ends at a, a, b, c, b: an
    // exchange shows at both places of a record, so full order is out of reach. What counts is
    // that both sorts end alike.
    EXPECT_EQ(Contents(All), Contents(allCopy));
    std::vector<int> ids = IDs(All);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
}

} // namespace
