#include "model/CategoryRules.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <tuple>

namespace {

struct TCategoryRow {
    const char* Name;
    int ParentID;
    int ID;
    bool Shown;
};

void FillCategories(TCategoryList& list, std::initializer_list<TCategoryRow> rows) {
    for (const TCategoryRow& row : rows) {
        auto* c = new TCategoryItem;
        c->Name = row.Name;
        c->ParentID = row.ParentID;
        c->ID = row.ID;
        c->Shown = row.Shown;
        list.Add(c);
    }
}

TToDoItem* AddItem(TToDoList& list, int id, int categoryID) {
    return Item().Id(id).Category(categoryID).AddTo(list);
}

std::vector<int> IDs(const TToDoList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.ItemAt(i)->ID);
    return ids;
}

// ASCII letter case only: enough to show that the rule uses the comparison it is given.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

TEST(CategoryShown, FollowsTheCategoryOrShowUncategedWithoutOne) {
    TCategoryList categories;
    FillCategories(categories,
                   {{"Work", -1, 0, true}, {"Home", -1, 1, false}, {"Big", -1, 300, true}});
    TSettings settings;
    TToDoItem item;
    const std::tuple<int, bool, bool> cases[] = {
        // category, ShowUncateged, shown
        {0, false, true},   {1, true, false}, {300, false, true}, {-1, true, true},
        {-1, false, false}, {42, true, true}, {42, false, false}, // names no category: as none
    };
    for (auto [category, uncateged, shown] : cases) {
        item.CategoryID = category;
        settings.ShowUncateged = uncateged;
        EXPECT_EQ(IsItemCategoryShown(item, settings, categories), shown)
            << "category " << category << ", uncateged " << uncateged;
    }
    EXPECT_EQ(item.CategoryID, 42);
}

TEST(CategoryShown, AHiddenParentHidesEverythingBelowIt) {
    TCategoryList categories;
    FillCategories(categories, {{"Roses", 1, 2, true}, // before its parents in the list
                                {"Home", -1, 0, false},
                                {"Garden", 0, 1, true},
                                {"Work", -1, 3, true},
                                {"Calls", 3, 4, true},
                                {"Orphan", 42, 5, true},
                                {"LoopA", 7, 6, true},
                                {"LoopB", 6, 7, true},
                                {"Hidden loop", 9, 8, true},
                                {"HiddenB", 8, 9, false}});
    TSettings settings;
    settings.ShowUncateged = false;
    TToDoItem item;
    const std::pair<int, bool> cases[] = {
        {2, false}, {0, false}, {1, false}, // under hidden Home
        {3, true},  {4, true},              // under shown Work
        {5, true},                          // a missing parent ends the chain
        {6, true},  {7, true},              // a loop of shown ones ends, shown
        {8, false},                         // one hidden on its loop hides it
    };
    for (auto [category, shown] : cases) {
        item.CategoryID = category;
        EXPECT_EQ(IsItemCategoryShown(item, settings, categories), shown) << category;
    }
    categories.FindCategory(0)->Shown = true;
    item.CategoryID = 2;
    EXPECT_TRUE(IsItemCategoryShown(item, settings, categories));
    categories.FindCategory(1)->Shown = false;
    EXPECT_FALSE(IsItemCategoryShown(item, settings, categories));
}

TEST(CategoryNameCheck, EmptyAndDuplicateNamesAreRefusedAfterTrimming) {
    const std::vector<std::string> names = {"Work", " Home  ", "Garden"};
    const std::tuple<const char*, TCategoryNameProblem> cases[] = {
        {"", TCategoryNameProblem::Empty},
        {" \t ", TCategoryNameProblem::Empty},
        {"Work", TCategoryNameProblem::Duplicate},
        {"wORK", TCategoryNameProblem::Duplicate},
        {"home", TCategoryNameProblem::Duplicate}, // the stored name has blanks
        {"  garden ", TCategoryNameProblem::Duplicate},
        {"Workshop", TCategoryNameProblem::None},
        {"Garden > Roses", TCategoryNameProblem::None},
    };
    for (auto [text, problem] : cases)
        EXPECT_EQ(FindCategoryNameProblem(text, names, SameIgnoringCase), problem) << text;
    EXPECT_EQ(FindCategoryNameProblem("Work", {}, SameIgnoringCase), TCategoryNameProblem::None);
}

TEST(NewCategoryId, SmallestIdentifierNothingUsesOrRefersTo) {
    TCategoryList categories;
    TToDoList items;
    EXPECT_EQ(NewCategoryID(categories, items), 0);

    FillCategories(categories, {{"A", -1, 0, true}, {"B", -1, 1, true}, {"C", -1, 3, true}});
    EXPECT_EQ(NewCategoryID(categories, items), 2);
    AddItem(items, 0, 1);
    EXPECT_EQ(NewCategoryID(categories, items), 2);
    // An item of a category that does not exist keeps its identifier reserved...
    AddItem(items, 1, 2);
    EXPECT_EQ(NewCategoryID(categories, items), 4);
    // ...and so does a sub-category whose parent was deleted.
    FillCategories(categories, {{"Orphan", 4, 5, true}});
    EXPECT_EQ(NewCategoryID(categories, items), 6);
    // No limit at 256.
    TCategoryList many;
    for (int id = 0; id < 300; ++id)
        FillCategories(many, {{"x", -1, id, true}});
    EXPECT_EQ(NewCategoryID(many, TToDoList()), 300);
}

TEST(CategoryEntryText, ShowsTheNestingAndEndsOnMissingOrLoopingParents) {
    TCategoryList categories;
    FillCategories(categories, {{"Roses", 1, 2, true}, // before its parents in the list
                                {"Home", -1, 0, true},
                                {"Garden", 0, 1, true},
                                {"Orphan", 42, 3, true},
                                {"Self", 4, 4, true},
                                {"LoopA", 7, 6, true},
                                {"LoopB", 6, 7, true},
                                {"Dup", -1, 2, true}}); // an identifier used twice, from a file
    const char* expected[] = {
        "Home > Garden > Roses", "Home", "Home > Garden", "Orphan", "Self", "LoopB > LoopA",
        "LoopA > LoopB",         "Dup"};
    for (int i = 0; i < categories.Count(); ++i)
        EXPECT_EQ(CategoryEntryText(categories, i), expected[i]) << i;
}

TEST(DeleteCategory, ItemsMoveToTheParentOrToNoCategory) {
    TCategoryList categories;
    FillCategories(categories, {{"Home", -1, 0, true},
                                {"Garden", 0, 1, true},
                                {"Roses", 1, 2, true},
                                {"Orphan", 42, 3, true},
                                {"Self", 4, 4, true}});
    TToDoList items;
    AddItem(items, 0, 1);
    AddItem(items, 1, 0);
    AddItem(items, 2, 1);
    AddItem(items, 3, 3);
    AddItem(items, 4, 4);

    // Garden: its items and its sub-category Roses go to Home.
    EXPECT_EQ(DeleteCategoryAt(categories, 1, items), 2);
    ASSERT_EQ(categories.Count(), 4);
    EXPECT_EQ(categories.FindCategory(1), nullptr);
    EXPECT_EQ(categories.FindCategory(2)->ParentID, 0);
    EXPECT_EQ(CategoryEntryText(categories, categories.IndexOfID(2)), "Home > Roses");
    EXPECT_EQ(items.ItemAt(0)->CategoryID, 0);
    EXPECT_EQ(items.ItemAt(2)->CategoryID, 0);

    // A top-level category's items and sub-categories get none.
    EXPECT_EQ(DeleteCategoryAt(categories, categories.IndexOfID(0), items), 3);
    for (int i : {0, 1, 2})
        EXPECT_EQ(items.ItemAt(i)->CategoryID, -1);
    EXPECT_EQ(categories.FindCategory(2)->ParentID, -1);
    // A missing parent, or the category itself as its parent: none as well.
    EXPECT_EQ(DeleteCategoryAt(categories, categories.IndexOfID(3), items), 1);
    EXPECT_EQ(items.ItemAt(3)->CategoryID, -1);
    EXPECT_EQ(DeleteCategoryAt(categories, categories.IndexOfID(4), items), 1);
    EXPECT_EQ(items.ItemAt(4)->CategoryID, -1);
    EXPECT_EQ(categories.Count(), 1);
    EXPECT_EQ(items.Count(), 5); // no item is deleted
}

TEST(ShownStates, CheckedHiddenCategoriesAreShownAgainWhateverTheirIdentifier) {
    TCategoryList categories;
    FillCategories(categories, {{"Work", -1, 0, true},
                                {"Home", -1, 1, false},
                                {"Big", -1, 300, false},
                                {"Kept hidden", -1, 2, false},
                                {"New", -1, 3, false}}); // added in the dialog: starts hidden
    const TCategoryIdSet shownAgain =
        ApplyShownStates(categories, {false, true, true, false, true});
    EXPECT_EQ(shownAgain, (TCategoryIdSet{1, 300, 3}));
    const bool shown[] = {false, true, true, false, true};
    for (int i = 0; i < categories.Count(); ++i)
        EXPECT_EQ(categories.CategoryAt(i)->Shown, shown[i]) << i;
    // Nothing changed: nothing shown again.
    EXPECT_TRUE(ApplyShownStates(categories, {false, true, true, false, true}).empty());
}

TEST(ShownStates, AParentShownAgainShowsAgainWhatItHid) {
    TCategoryList categories;
    FillCategories(categories, {{"Home", -1, 0, false},
                                {"Garden", 0, 1, true},
                                {"Roses", 1, 2, false},
                                {"Kitchen", 0, 3, true}});
    // Home shown: Garden and Kitchen come with it; Roses keeps its own mark.
    EXPECT_EQ(ApplyShownStates(categories, {true, true, false, true}), (TCategoryIdSet{0, 1, 3}));
    // Roses ticked under hidden Garden: still hidden, so not shown again.
    EXPECT_TRUE(ApplyShownStates(categories, {true, false, true, true}).empty());
    EXPECT_EQ(ApplyShownStates(categories, {true, true, true, true}), (TCategoryIdSet{1, 2}));

    // Moved out from under a hidden parent while the manager was open.
    categories.FindCategory(0)->Shown = false;
    const TCategoryIdSet atOpen = ShownCategoryIDs(categories);
    EXPECT_TRUE(atOpen.empty());
    categories.FindCategory(1)->ParentID = -1;
    EXPECT_EQ(ApplyShownStates(categories, {false, true, true, true}, atOpen),
              (TCategoryIdSet{1, 2}));
}

TEST(CategoryTree, ParentsAsTheTreeShowsThemAndMovesThatKeepItATree) {
    TCategoryList categories;
    FillCategories(categories, {{"Roses", 1, 2, true},   // 0
                                {"Home", -1, 0, true},   // 1
                                {"Garden", 0, 1, true},  // 2
                                {"Orphan", 42, 3, true}, // 3
                                {"Self", 4, 4, true},    // 4
                                {"LoopA", 7, 6, true},   // 5
                                {"LoopB", 6, 7, true},   // 6
                                {"Tail", 6, 8, true}});  // 7: below a loop, not on it
    const int treeParents[] = {2, -1, 1, -1, -1, -1, -1, 5};
    for (int i = 0; i < categories.Count(); ++i)
        EXPECT_EQ(CategoryTreeParent(categories, i), treeParents[i]) << i;

    // category position, new parent identifier, moved
    const std::tuple<int, int, bool> moves[] = {
        {1, 2, false},  // Home under Roses, its own sub-sub-category
        {1, 0, false},  // under itself
        {0, 99, false}, // under a category that does not exist
        {0, 1, false},  // where it is already
        {0, 0, true},   // Roses up under Home
        {2, -1, true},  // Garden to the top
        {1, 1, true},   // now Home may go under Garden
        {5, 8, false},  // LoopA under Tail, which is below it
        {7, -1, true},  {5, 8, true},
    };
    for (auto [position, parent, moved] : moves) {
        EXPECT_EQ(MoveCategoryAt(categories, position, parent), moved) << position << " " << parent;
        if (moved) {
            EXPECT_EQ(categories.CategoryAt(position)->ParentID, parent);
        }
    }
    EXPECT_EQ(CategoryEntryText(categories, 0), "Garden > Home > Roses");
}

class CurListUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        FillCategories(Categories,
                       {{"Work", -1, 0, true}, {"Home", -1, 1, true}, {"Big", -1, 300, false}});
        for (auto [id, category] : {std::pair{0, 0}, {1, 1}, {2, 300}, {3, -1}, {4, 0}, {5, 300}})
            AddItem(All, id, category);
        // Shown: every item but those of Big, in another order than All.
        for (int id : {4, 3, 1, 0})
            Cur.Add(All.FindItem(id));
    }
    bool Update(const TCategoryIdSet& shownAgain) {
        return UpdateCurListForCategories(Cur, All, shownAgain, Settings, Categories);
    }
    TCategoryList Categories;
    TToDoList All;
    TToDoList Cur{std::string(), TOwnership::Refers};
    TSettings Settings;
};

TEST_F(CurListUpdate, NoChangeOfShownCategoriesLeavesTheListAlone) {
    EXPECT_FALSE(Update({}));
    EXPECT_EQ(IDs(Cur), (std::vector<int>{4, 3, 1, 0}));
}

TEST_F(CurListUpdate, HidingRemovesAndShowingAppendsInStoredOrder) {
    Categories.FindCategory(0)->Shown = false;
    Categories.FindCategory(300)->Shown = true;
    EXPECT_TRUE(Update({300}));
    EXPECT_EQ(IDs(Cur), (std::vector<int>{3, 1, 2, 5}));
}

TEST_F(CurListUpdate, UncategedItemsAreRemovedButNeverAdded) {
    Settings.ShowUncateged = false;
    EXPECT_TRUE(Update({}));
    EXPECT_EQ(IDs(Cur), (std::vector<int>{4, 1, 0}));
    Settings.ShowUncateged = true;
    EXPECT_FALSE(Update({}));
    EXPECT_EQ(IDs(Cur), (std::vector<int>{4, 1, 0}));
}

TEST_F(CurListUpdate, AnItemAlreadyListedIsNotAddedTwice) {
    // An item of a category that did not exist yet, listed as without category,
    // whose identifier a new category then takes.
    AddItem(All, 6, 7);
    Cur.Add(All.FindItem(6));
    FillCategories(Categories, {{"New", -1, 7, true}});
    EXPECT_FALSE(Update({7}));
    EXPECT_EQ(IDs(Cur), (std::vector<int>{4, 3, 1, 0, 6}));
}
