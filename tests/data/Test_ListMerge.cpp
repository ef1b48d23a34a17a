/*
 * Checks three-way merges of to-do items and categories: a base, the list here and the list from
 * the other side are built, merged, and the outcome compared with what a user should find. For
 * items, MergeItems first works out a plan with its counts, and TakeItemMerge then carries it into
 * the local list, empties the remote one and hands back the losing versions for the caller to
 * delete. Categories are merged before items, because remote items may first need their category
 * IDs renamed to fit the merged list. The last tests cover uids given to older records and the
 * file names of conflict copies.
 */
#include "data/ListMerge.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A side of a merge in short: "uid:title@edited" per item; an item without a
// uid is written "#id:title@edited".
struct TShort {
    std::string Key;
    std::string Title;
    // Rows that leave this out share the time 1, so a 2 or more in a table marks a version edited
    // since the base.
    double Edited = 1;
};

// A key "#4" gives an item with ID 4 and no uid set; another key becomes the uid, and the ID is
// then the item's place in its list. The same uid can therefore have different IDs on two sides,
// and different uids the same ID.
TToDoItem* Make(const TShort& s, int fallbackId) {
    Item item;
    if (s.Key[0] == '#')
        item.Id(std::stoi(s.Key.substr(1)));
    else
        item.Id(fallbackId).Uid(s.Key);
    return item.Title(s.Title).Edited(s.Edited).New();
}

// The counter also moves on for "#" items, which ignore it, so a fallback ID is always the
// position in the row.
void Fill(TToDoList& list, const std::vector<TShort>& items) {
    int id = 0;
    for (const TShort& s : items)
        list.Add(Make(s, id++));
}

// Sorted, so a test does not depend on the order a merge leaves the items in; the expected titles
// in the tables must be written in sorted order too. The template takes plain and owning pointers
// alike.
template <class TItems> std::vector<std::string> Titles(const TItems& items) {
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back(item->Title);
    std::sort(titles.begin(), titles.end());
    return titles;
}

// Chosen over the template for a whole list, which is read through Count and ItemAt; the vector
// made here then goes to the template for the sorting.
std::vector<std::string> Titles(const TToDoList& list) {
    std::vector<const TToDoItem*> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.ItemAt(i));
    return Titles(items);
}

// Takes a merge into `local`; the versions that lost go with it.
void Take(TToDoList& local, TToDoList& remote, const TItemMerge& merge) {
    // The returned versions are in neither list any more and belong to the caller, so dropping the
    // result would leak them.
    for (TToDoItem* lost : TakeItemMerge(local, remote, merge))
        delete lost;
}

struct TCase {
    const char* Name;
    std::vector<TShort> Base, Local, Remote;
    std::vector<std::string> Merged, Conflicts;
    // Counted as seen from the local list. An item deleted here but edited there comes back as
    // Changed, not Added, and one edited here but deleted there counts as nothing, since the local
    // list stays as it is.
    int Added, Changed, Removed;
};

TEST(ListMerge, ItemRules) {
    // Each row gives base, local and remote, then the merged titles, the losing titles and the
    // three counts. With "A here" edited at 2 and "A there" at 3, the later one wins: "A there" is
    // merged, "A here" is the conflict, and Changed is 1. With 4 here against 3 there the local
    // title stays, "A there" is the conflict, and Changed is 0.
    const TCase cases[] = {
        {"nothing changed", {{"a", "A"}}, {{"a", "A"}}, {{"a", "A"}}, {"A"}, {}, 0, 0, 0},
        {"added on both sides",
         {{"a", "A"}},
         {{"a", "A"}, {"b", "B here"}},
         {{"a", "A"}, {"c", "C there"}},
         {"A", "B here", "C there"},
         {},
         1,
         0,
         0},
        {"deleted there, unchanged here",
         {{"a", "A"}, {"b", "B"}},
         {{"a", "A"}, {"b", "B"}},
         {{"a", "A"}},
         {"A"},
         {},
         0,
         0,
         1},
        {"deleted here, unchanged there",
         {{"a", "A"}, {"b", "B"}},
         {{"a", "A"}},
         {{"a", "A"}, {"b", "B"}},
         {"A"},
         {},
         0,
         0,
         0},
        {"deleted here, edited there",
         {{"a", "A"}, {"b", "B"}},
         {{"a", "A"}},
         {{"a", "A"}, {"b", "B edited", 2}},
         {"A", "B edited"},
         {},
         0,
         1,
         0},
        {"edited here, deleted there",
         {{"a", "A"}, {"b", "B"}},
         {{"a", "A"}, {"b", "B here", 2}},
         {{"a", "A"}},
         {"A", "B here"},
         {},
         0,
         0,
         0},
        {"changed on one side each",
         {{"a", "A"}, {"b", "B"}},
         {{"a", "A here", 2}, {"b", "B"}},
         {{"a", "A"}, {"b", "B there", 2}},
         {"A here", "B there"},
         {},
         0,
         1,
         0},
        {"changed on both, later there wins",
         {{"a", "A"}},
         {{"a", "A here", 2}},
         {{"a", "A there", 3}},
         {"A there"},
         {"A here"},
         0,
         1,
         0},
        {"changed on both, later here wins",
         {{"a", "A"}},
         {{"a", "A here", 4}},
         {{"a", "A there", 3}},
         {"A here"},
         {"A there"},
         0,
         0,
         0},
        {"changed alike on both",
         {{"a", "A"}},
         {{"a", "A2", 2}},
         {{"a", "A2", 2}},
         {"A2"},
         {},
         0,
         0,
         0},
        {"file without uids matches by ID",
         {{"#0", "A"}, {"#1", "B"}},
         {{"#0", "A here", 2}, {"#1", "B"}},
         {{"#0", "A"}, {"#1", "B there", 2}},
         {"A here", "B there"},
         {},
         0,
         1,
         0},
        {"uid given here, none there",
         {{"#0", "A"}},
         {{"u0", "A"}},
         {{"#0", "A there", 2}},
         {"A there"},
         {},
         0,
         1,
         0},
        {"same ID, other uid: another item",
         {{"x", "X"}},
         {{"x", "X"}},
         {{"x", "X"}, {"y", "Y"}},
         {"X", "Y"},
         {},
         1,
         0,
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToDoList base, local, remote;
        Fill(base, c.Base);
        Fill(local, c.Local);
        Fill(remote, c.Remote);
        const TItemMerge merge = MergeItems(base, local, remote);
        EXPECT_EQ(merge.Added, c.Added);
        EXPECT_EQ(merge.Changed, c.Changed);
        EXPECT_EQ(merge.Removed, c.Removed);
        // Owns the losing versions, which must stay alive until their titles have been compared
        // below.
        std::vector<std::unique_ptr<TToDoItem>> conflicts;
        for (TToDoItem* item : TakeItemMerge(local, remote, merge))
            conflicts.emplace_back(item);
        EXPECT_EQ(Titles(local), c.Merged);
        EXPECT_EQ(Titles(conflicts), c.Conflicts);
        // The remote list ends empty in every row, even where nothing was taken from it, so a
        // caller must not read it after the merge.
        EXPECT_EQ(remote.Count(), 0);
    }
}

// The base is a guess at what the other side last saw; a record it brings
// as one of our other versions holds it came from here.
TEST(ListMerge, ARecordBroughtAsOneOfOurVersionsHoldsItIsNoChangeThere) {
    struct TOursCase {
        const char* Name;
        std::vector<TShort> Base, Ours, Local, Remote;
        std::vector<std::string> Merged;
        size_t Conflicts;
    };
    // In the first row the remote "A 40" differs from the base "A 50" while the local title equals
    // it, which alone would look like a change there. As our version holds "A 40" too, the local
    // "A 50" stays. In the last row "A there" is in neither the base nor our version, so it is a
    // real change; the local edit at 3 beats its 2, and one conflict remains.
    const TOursCase cases[] = {
        // A progress key here, saved; the other side took that save and added
        // an item; then another key here set the value of the base again.
        {"changed back here after they took our version",
         {{"a", "A 50"}},
         {{"a", "A 40"}},
         {{"a", "A 50"}},
         {{"a", "A 40"}, {"b", "B there"}},
         {"A 50", "B there"},
         0},
        {"changed again here after they took our version",
         {{"a", "A 50"}},
         {{"a", "A 40"}},
         {{"a", "A 30"}},
         {{"a", "A 40"}, {"b", "B there"}},
         {"A 30", "B there"},
         0},
        {"added in our version, deleted here since", {}, {{"a", "A"}}, {}, {{"a", "A"}}, {}, 0},
        {"changed there after our version still counts",
         {{"a", "A 50"}},
         {{"a", "A 40"}},
         {{"a", "A 30", 3}},
         {{"a", "A there", 2}},
         {"A 30"},
         1},
    };
    for (const TOursCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToDoList base, ours, local, remote;
        Fill(base, c.Base);
        Fill(ours, c.Ours);
        Fill(local, c.Local);
        Fill(remote, c.Remote);
        // The last argument lists other versions saved here, by pointer, so they have to live
        // through the call. The other tests leave it out.
        const TItemMerge merge = MergeItems(base, local, remote, {&ours});
        std::vector<std::unique_ptr<TToDoItem>> conflicts;
        for (TToDoItem* item : TakeItemMerge(local, remote, merge))
            conflicts.emplace_back(item);
        EXPECT_EQ(Titles(local), c.Merged);
        EXPECT_EQ(conflicts.size(), c.Conflicts);
    }

    // Categories alike: a rename here after they took our version stays.
    TCategoryList base, ours, local, remote;
    // AddTo returns the category it added, which lets the uid be set in the same statement.
    Category().Id(0).Name("Home").AddTo(base)->Uid = "h";
    Category().Id(0).Name("House").AddTo(ours)->Uid = "h";
    Category().Id(0).Name("Home").AddTo(local)->Uid = "h";
    Category().Id(0).Name("House").AddTo(remote)->Uid = "h";
    Category().Id(1).Name("Garden").AddTo(remote)->Uid = "g";
    // "House" there is what our version already held, so it does not undo the return to "Home"
    // here. "Garden" is known to no other list and comes in as new, after the local category.
    TCategoryMerge merge = MergeCategories(base, local, remote, {&ours});
    ASSERT_EQ(merge.Categories.size(), 2u);
    EXPECT_EQ(merge.Categories[0]->Name, "Home");
    EXPECT_EQ(merge.Categories[1]->Name, "Garden");
    // The merged categories are plain pointers that the caller has to delete.
    for (TCategoryItem* category : merge.Categories)
        delete category;
}

TEST(ListMerge, ItemsAddedOnBothSidesWithOneIDGetDistinctIDs) {
    TToDoList base, local, remote;
    local.Add(Item().Id(4).Uid("here").Title("here").New());
    remote.Add(Item().Id(4).Uid("there").Title("there").New());
    // With an empty base both items count as added. They have different uids, so the shared ID 4
    // is no sign of one item and nothing may be reported as lost.
    EXPECT_TRUE(TakeItemMerge(local, remote, MergeItems(base, local, remote)).empty());
    ASSERT_EQ(local.Count(), 2);
    EXPECT_EQ(local.ItemAt(0)->ID, 4);
    // Only asks for an ID other than 4, as the number chosen is left to the merge.
    EXPECT_NE(local.ItemAt(1)->ID, 4);
    EXPECT_EQ(local.ItemAt(1)->Uid, "there");
}

TEST(ListMerge, BothComputersEndWithTheSameListAfterAddingAtOnce) {
    // Each added an item with the next free ID, and each merges the other's.
    auto side = [](TToDoList& list, const char* uid, const char* title) {
        list.Add(Item().Id(0).Uid("start").Title("Start").New());
        list.Add(Item().Id(1).Uid(uid).Title(title).Edited(2).New());
    };
    // Merges with a base that holds just the common start and returns sorted lines such as "0
    // Start". Having the ID in each line makes the comparison fail if the two computers number the
    // added items differently, while the order of the items does not matter.
    auto merged = [&](TToDoList& local, TToDoList& remote) {
        TToDoList base;
        base.Add(Item().Id(0).Uid("start").Title("Start").New());
        Take(local, remote, MergeItems(base, local, remote));
        std::vector<std::string> lines;
        for (int i = 0; i < local.Count(); ++i)
            lines.push_back(std::to_string(local.ItemAt(i)->ID) + " " + local.ItemAt(i)->Title);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    // Four lists for two computers, since a merge alters its local list and empties its remote
    // one; each computer needs its own copies of both sides.
    TToDoList hereA, thereB, hereB, thereA;
    side(hereA, "aaa", "Added on A");
    side(thereB, "bbb", "Added on B");
    side(hereB, "bbb", "Added on B");
    side(thereA, "aaa", "Added on A");
    // Both added items start with ID 1, and one has to move. Which one moves must not depend on
    // which side is the local one, or the two lists would differ after the merge.
    EXPECT_EQ(merged(hereA, thereB), merged(hereB, thereA));

    // Changed on both at the same moment: the same version wins on both.
    TToDoList base, one, two, one2, two2;
    for (TToDoList* list : {&base, &one, &two, &one2, &two2})
        list->Add(Item().Id(0).Uid("x").Title("X").New());
    // Set crosswise: "X one" is local in the first merge and remote in the second, and "X two" the
    // other way round, as two computers would see the same pair.
    one.ItemAt(0)->Title = two2.ItemAt(0)->Title = "X one";
    two.ItemAt(0)->Title = one2.ItemAt(0)->Title = "X two";
    // Equal times leave no later edit to decide by, so the winner has to come from something both
    // computers see alike.
    for (TToDoList* list : {&one, &two, &one2, &two2})
        list->ItemAt(0)->Edited = 5;
    Take(one, two, MergeItems(base, one, two));
    Take(one2, two2, MergeItems(base, one2, two2));
    // Compares the two results only and leaves open which title wins. A rule such as "local wins a
    // tie" would give "X one" here and "X two" there, and fail.
    EXPECT_EQ(one.ItemAt(0)->Title, one2.ItemAt(0)->Title);
}

TEST(ListMerge, AnIDGivenOnOneSideOnlyIsNoChange) {
    // Here the item got a new ID (two items had come with one); there it was
    // edited. The edit comes in, the ID stays, and nothing is a conflict.
    auto list = [](TToDoList& l, int id, const char* title, double edited) {
        // This item is the same in every list and puts the one under test at index 1, where the
        // checks below look for it.
        l.Add(Item().Id(0).Uid("start").Title("Start").New());
        l.Add(Item().Id(id).Uid("w").Title(title).Edited(edited).New());
    };
    TToDoList base, local, remote;
    list(base, 1, "W", 1);
    list(local, 2, "W", 1);
    list(remote, 1, "W edited", 3);
    // Against the base, the local item differs in its ID alone, 2 instead of 1, and the remote one
    // in title and time. If the ID counted as a change, both sides would have changed and a
    // conflict would be reported.
    TItemMerge merge = MergeItems(base, local, remote);
    EXPECT_TRUE(merge.Conflicts.empty());
    Take(local, remote, merge);
    ASSERT_EQ(local.Count(), 2);
    EXPECT_EQ(local.ItemAt(1)->Title, "W edited");
    EXPECT_EQ(local.ItemAt(1)->ID, 2);

    // Both sides hold the same item under other IDs: no conflict, the ID here stays.
    TToDoList base2, here, there;
    list(here, 2, "W", 1);
    list(there, 1, "W", 1);
    // The base is empty, so "w" looks added on both sides. The uid shows it is one item, and as
    // the two differ in nothing but the ID, neither version is a loser.
    merge = MergeItems(base2, here, there);
    EXPECT_TRUE(merge.Conflicts.empty());
    Take(here, there, merge);
    EXPECT_EQ(here.ItemAt(1)->ID, 2);

    // Changed on both: the later edit wins and keeps the ID here.
    TToDoList base3, mine, theirs;
    list(base3, 1, "W", 1);
    list(mine, 2, "W mine", 2);
    list(theirs, 1, "W theirs", 3);
    // Here both titles changed, so the edit at 3 wins over the one at 2 and the local version
    // becomes the conflict. The winner still takes over ID 2 from the version it replaces.
    merge = MergeItems(base3, mine, theirs);
    EXPECT_EQ(merge.Conflicts.size(), 1u);
    Take(mine, theirs, merge);
    EXPECT_EQ(mine.ItemAt(1)->Title, "W theirs");
    EXPECT_EQ(mine.ItemAt(1)->ID, 2);
}

TEST(ListMerge, CategoryAddedElsewhereWithATakenIDMovesWithItsItems) {
    TCategoryList baseCategories, localCategories, remoteCategories;
    Category().Id(0).Name("Home").AddTo(baseCategories);
    for (TCategoryList* list : {&localCategories, &remoteCategories})
        Category().Id(0).Name("Home").AddTo(*list);
    // One uid in all three lists marks "Home" as the same category everywhere, so that only the
    // categories below are new.
    baseCategories.CategoryAt(0)->Uid = localCategories.CategoryAt(0)->Uid =
        remoteCategories.CategoryAt(0)->Uid = "home";
    // ID 1 was made on each computer for a different category.
    Category().Id(1).Name("Work").AddTo(localCategories)->Uid = "work";
    Category().Id(1).Name("Garden").AddTo(remoteCategories)->Uid = "garden";
    // The parent is given by ID, and 1 means "Garden" in the remote list but "Work" in the local
    // one. If "Garden" moved without this reference being changed, "Beds" would end up under
    // "Work".
    Category().Id(2).Name("Beds").Parent(1).AddTo(remoteCategories)->Uid = "beds";
    TCategoryMerge categories = MergeCategories(baseCategories, localCategories, remoteCategories);
    ASSERT_EQ(categories.Categories.size(), 4u);
    EXPECT_EQ(categories.Categories[1]->Name, "Work");
    EXPECT_EQ(categories.Categories[1]->ID, 1);
    // Points into the merged categories and is read until the last check, so those are deleted
    // only at the end.
    const TCategoryItem* garden = categories.Categories[2];
    EXPECT_EQ(garden->Name, "Garden");
    EXPECT_NE(garden->ID, 1);
    EXPECT_EQ(categories.Categories[3]->ParentID, garden->ID) << "a sub-category follows";
    EXPECT_EQ(categories.Added, 2);

    TToDoList base, local, remote;
    local.Add(Item().Id(0).Uid("w").Title("Report").Category(1).New());
    remote.Add(Item().Id(1).Uid("g").Title("Dig").Category(1).New());
    // Has to run before the items are merged. "Dig" carries category 1, meaning "Garden" on its
    // own side; taken over unchanged it would land in "Work" here. Once the items are in one list,
    // a 1 no longer tells which side it came from.
    RenameCategories(remote, categories.RemoteIDs);
    Take(local, remote, MergeItems(base, local, remote));
    ASSERT_EQ(local.Count(), 2);
    EXPECT_EQ(local.ItemAt(0)->CategoryID, 1);
    EXPECT_EQ(local.ItemAt(1)->CategoryID, garden->ID);
    for (TCategoryItem* category : categories.Categories)
        delete category;
}

TEST(ListMerge, CategoryChangedOnBothSidesKeepsTheLocalOne) {
    TCategoryList base, local, remote;
    Category().Id(0).Name("Home").AddTo(base)->Uid = "h";
    Category().Id(0).Name("House").AddTo(local)->Uid = "h";
    Category().Id(0).Name("Flat").AddTo(remote)->Uid = "h";
    // Both sides renamed "Home", and the local name stands. The result holds one category, so the
    // remote "Flat" is not kept beside it as a second entry.
    TCategoryMerge merge = MergeCategories(base, local, remote);
    ASSERT_EQ(merge.Categories.size(), 1u);
    EXPECT_EQ(merge.Categories[0]->Name, "House");
    delete merge.Categories[0];
}

TEST(ListMerge, OlderFilesGiveTheSameUidsOnEveryComputer) {
    // A record as older files hold it, without a uid. Both lists parse the same text, as two
    // computers would that share one file.
    const std::string text = "<id>3</id><Ttl>A</Ttl><categ>-1</categ><prio>50</prio>"
                             "<prog>0</prog><crt>45000.5</crt><edt>45000.5</edt><hl>0</hl>"
                             "<deadl>0</deadl><hasdead>0</hasdead><expa>1</expa>\r\n";
    TToDoList here, there;
    here.ParseText(text);
    there.ParseText(text);
    // Changed after parsing and before the uids are given, so the uid cannot be made from the
    // title. If it were, the same old item would get two uids and no longer match by uid in a
    // merge.
    there.ItemAt(0)->Title = "A, renamed before the first save";
    GiveMissingUids(here);
    GiveMissingUids(there);
    EXPECT_EQ(here.ItemAt(0)->Uid, there.ItemAt(0)->Uid);
    EXPECT_EQ(here.ItemAt(0)->Uid.size(), 36u);
}

TEST(ListMerge, ConflictCopiesAreKnownByTheNamesSyncToolsGive) {
    // The first names carry a marker after "list", "categories" or "settings" and lead back to
    // that file. The rest come close but must not be taken for copies: a marker of another kind,
    // another file in front of a valid marker, or a further ending after ".cfg".
    const std::pair<const char*, const char*> cases[] = {
        {"list.sync-conflict-20261216-101500-ABCDEFG.cfg", "list.cfg"},
        {"categories.sync-conflict-20261216-101500-ABCDEFG.cfg", "categories.cfg"},
        {"settings.sync-conflict-20261216-101500-ABCDEFG.cfg", "settings.cfg"},
        {"list (conflicted copy 2026-12-16 101500).cfg", "list.cfg"},
        {"list (Mia's conflicted copy 2026-12-16).cfg", "list.cfg"},
        {"list.cfg", ""},
        {"list.conflicts.cfg", ""},
        {"list.cfg.bak", ""},
        {"list (copy).cfg", ""},
        {"shopping list.sync-conflict-20261216-101500-ABCDEFG.cfg", ""},
        {"list.sync-conflict-20261216-101500-ABCDEFG.cfg.tmp", ""},
    };
    for (const auto& [name, of] : cases)
        EXPECT_EQ(ConflictCopyOf(name), of) << name;
}

} // namespace
