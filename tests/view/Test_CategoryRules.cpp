/*
 * Checks when IsItemCategoryShown lets an item be seen, with a hidden category 0 and a shown
 * category 1 in the list. Each case gets fresh settings and a fresh item, so no case affects
 * another.
 */
#include "view/CategoryRules.h"

#include <gtest/gtest.h>

TEST(CategoryRules, ItemCategoryShown) {
    TCategoryList categories;
    auto add = [&](int id, bool shown) {
        auto* category = new TCategoryItem;
        category->ID = id;
        category->ParentID = -1;
        category->Shown = shown;
        categories.Add(category);
    };
    add(0, false);
    add(1, true);
    struct Case {
        int CategoryID;
        bool ShowUncateged;
        bool Shown;
    } cases[] = {
        {-1, true, true},  {-1, false, false}, // no category: the setting
        {0, true, false},  {1, false, true},   // a category: its flag alone
        {42, true, true},  {42, false, false}, // a vanished one counts as none
    };
    for (const Case& c : cases) {
        TSettings settings;
        settings.ShowUncateged = c.ShowUncateged;
        TToDoItem item;
        item.CategoryID = c.CategoryID;
        // The id and the setting are printed on failure, since all cases share this line.
        EXPECT_EQ(IsItemCategoryShown(item, settings, categories), c.Shown)
            << c.CategoryID << " " << c.ShowUncateged;
    }
}
