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

    // Garden: its items go to Home; Roses keeps pointing at the deleted identifier.
    EXPECT_EQ(DeleteCategoryAt(categories, 1, items), 2);
    ASSERT_EQ(categories.Count(), 4);
    EXPECT_EQ(categories.FindCategory(1), nullptr);
    EXPECT_EQ(categories.FindCategory(2)->ParentID, 1);
    EXPECT_EQ(CategoryEntryText(categories, categories.IndexOfID(2)), "Roses");
    EXPECT_EQ(items.ItemAt(0)->CategoryID, 0);
    EXPECT_EQ(items.ItemAt(2)->CategoryID, 0);

    // A top-level category's items get none.
    EXPECT_EQ(DeleteCategoryAt(categories, categories.IndexOfID(0), items), 3);
    for (int i : {0, 1, 2})
        EXPECT_EQ(items.ItemAt(i)->CategoryID, -1);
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
