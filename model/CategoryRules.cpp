/*
 * Keeps the categories, the items that refer to them and the current list consistent with one
 * another. A category names its parent by identifier, with -1 for none, while the functions take
 * positions, so a step upward goes through IndexOfID, where a negative result means that the
 * parent is missing. Parent chains may be broken or run in a loop, and the walks here end in both
 * cases. The set that ApplyShownStates returns is what UpdateCurListForCategories needs to bring
 * back items that had been hidden.
 */
#include "model/CategoryRules.h"
#include "model/MessageFormat.h"

#include <algorithm>
#include <unordered_map>

TCategoryNameProblem FindCategoryNameProblem(const std::string& text,
                                             const std::vector<std::string>& names,
                                             const TSameName& same) {
    const std::string name = TrimText(text);
    if (name.empty())
        return TCategoryNameProblem::Empty;
    // When an existing category is renamed, its own old name must not be in `names`, or keeping
    // that name would count as a duplicate.
    for (const std::string& other : names)
        if (same(name, TrimText(other)))
            return TCategoryNameProblem::Duplicate;
    return TCategoryNameProblem::None;
}

int NewCategoryID(const TCategoryList& categories, const TToDoList& items) {
    std::vector<int> taken;
    taken.reserve(static_cast<size_t>(2 * categories.Count() + items.Count()));
    for (int i = 0; i < categories.Count(); ++i) {
        taken.push_back(categories.CategoryAt(i)->ID);
        taken.push_back(categories.CategoryAt(i)->ParentID);
    }
    for (int i = 0; i < items.Count(); ++i)
        taken.push_back(items.ItemAt(i)->CategoryID);
    std::sort(taken.begin(), taken.end());
    // Finds the first gap in the sorted values. Numbers below `id`, such as the -1 of top-level
    // entries and repeats, pass without effect. With -1, 0, 0, 1, 3 `id` becomes 1 at the first 0
    // and 2 at the 1; the 3 ends the loop and the result is 2.
    int id = 0;
    for (int value : taken) {
        if (value > id)
            break;
        if (value == id)
            ++id;
    }
    return id;
}

std::string CategoryEntryText(const TCategoryList& categories, int position) {
    std::vector<int> chain; // positions, from the category itself upward
    for (int p = position; p >= 0;) {
        // Without this test a loop of parents would keep the walk going forever. With A under B
        // and B under A, the chain from A is A, B and the text is "B > A".
        if (std::find(chain.begin(), chain.end(), p) != chain.end())
            break;
        chain.push_back(p);
        const int parent = categories.CategoryAt(p)->ParentID;
        p = parent == -1 ? -1 : categories.IndexOfID(parent);
    }
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!text.empty())
            text += " > ";
        text += categories.CategoryAt(*it)->Name;
    }
    return text;
}

int DeleteCategoryAt(TCategoryList& categories, int position, TToDoList& items) {
    // Both identifiers are read before DeleteAt, after which `position` stands for another
    // category or for none.
    const int id = categories.CategoryAt(position)->ID;
    int parent = categories.CategoryAt(position)->ParentID;
    categories.DeleteAt(position);
    // A parent that is gone would leave the items pointing nowhere, to be
    // taken over by whichever category later gets that identifier.
    if (parent != -1 && !categories.FindCategory(parent))
        parent = -1;
    // Sub-categories move up one level: in Home > Garden > Tools, deleting Garden puts Tools under
    // Home.
    for (int i = 0; i < categories.Count(); ++i)
        if (categories.CategoryAt(i)->ParentID == id)
            categories.CategoryAt(i)->ParentID = parent;
    int moved = 0;
    for (int i = 0; i < items.Count(); ++i) {
        TToDoItem* item = items.ItemAt(i);
        if (item->CategoryID == id) {
            item->CategoryID = parent;
            ++moved;
        }
    }
    return moved;
}

TCategoryIdSet ShownCategoryIDs(const TCategoryList& categories) {
    TCategoryIdSet shown;
    for (int i = 0; i < categories.Count(); ++i)
        if (IsCategoryShownWithParents(categories, i))
            shown.insert(categories.CategoryAt(i)->ID);
    return shown;
}

TCategoryIdSet ApplyShownStates(TCategoryList& categories, const std::vector<bool>& checked) {
    // The argument is evaluated before the call, so it holds the state before any Shown flag
    // changes.
    return ApplyShownStates(categories, checked, ShownCategoryIDs(categories));
}

TCategoryIdSet ApplyShownStates(TCategoryList& categories, const std::vector<bool>& checked,
                                const TCategoryIdSet& shownBefore) {
    // Only rows that both sides have are applied: with 5 categories and 3 checks, the last two
    // keep their Shown.
    const int count = std::min(categories.Count(), static_cast<int>(checked.size()));
    for (int i = 0; i < count; ++i)
        categories.CategoryAt(i)->Shown = checked[static_cast<size_t>(i)];
    TCategoryIdSet shownAgain;
    // Asked only after the flags are set, because the answer also depends on parents, which may
    // stand later in the list.
    for (int id : ShownCategoryIDs(categories))
        if (!shownBefore.count(id))
            shownAgain.insert(id);
    return shownAgain;
}

int CategoryTreeParent(const TCategoryList& categories, int position) {
    const int parentID = categories.CategoryAt(position)->ParentID;
    const int parent = parentID == -1 ? -1 : categories.IndexOfID(parentID);
    // A category on a loop of parents is put at the top, which breaks the loop.
    std::vector<int> passed{position};
    for (int p = parent; p >= 0;) {
        // Only a loop that returns to `position` itself cuts the category off. With A under B, B
        // under A and C under A, both A and B get -1, while C keeps A, since its walk A, B, A
        // closes at A and not at C.
        if (std::find(passed.begin(), passed.end(), p) != passed.end())
            return p == position ? -1 : parent;
        passed.push_back(p);
        const int up = categories.CategoryAt(p)->ParentID;
        p = up == -1 ? -1 : categories.IndexOfID(up);
    }
    return parent;
}

bool IsCategoryAtOrBelow(const TCategoryList& categories, int position, int ancestor) {
    // Climbs by CategoryTreeParent instead of ParentID, so it ends on a loop of parents too.
    for (int p = position; p >= 0; p = CategoryTreeParent(categories, p))
        if (p == ancestor)
            return true;
    return false;
}

bool MoveCategoryAt(TCategoryList& categories, int position, int parentID) {
    TCategoryItem* category = categories.CategoryAt(position);
    if (parentID != -1) {
        const int parent = categories.IndexOfID(parentID);
        // Not under itself nor under one of its own sub-categories, as the tree shows them.
        if (parent < 0 || IsCategoryAtOrBelow(categories, parent, position))
            return false;
    }
    if (category->ParentID == parentID)
        return false;
    category->ParentID = parentID;
    return true;
}

bool UpdateCurListForCategories(TToDoList& cur, const TToDoList& all,
                                const TCategoryIdSet& shownAgain, const TSettings& settings,
                                const TCategoryList& categories) {
    std::vector<TRecord*> before;
    before.reserve(static_cast<size_t>(cur.Count()));
    for (int i = 0; i < cur.Count(); ++i)
        before.push_back(cur.Get(i));

    // Rebuilt rather than deleted from one by one: the list may be long.
    std::vector<TRecord*> after;
    after.reserve(before.size());
    std::unordered_set<const TRecord*> held;
    // One walk up the parents for each category, not for each item.
    std::unordered_map<int, bool> shownCategory;
    for (TRecord* record : before) {
        // The cast requires that `cur` holds nothing but to-do items.
        const auto& item = *static_cast<TToDoItem*>(record);
        // The answer for the first item of a category is reused for the others, which is right
        // only as long as IsItemCategoryShown looks at nothing in the item but its CategoryID.
        auto shown = shownCategory.find(item.CategoryID);
        if (shown == shownCategory.end())
            shown = shownCategory
                        .emplace(item.CategoryID, IsItemCategoryShown(item, settings, categories))
                        .first;
        if (shown->second) {
            after.push_back(record);
            held.insert(record);
        }
    }
    if (!shownAgain.empty()) {
        for (int i = 0; i < all.Count(); ++i) {
            TToDoItem* item = all.ItemAt(i);
            // `insert` reports false for a record already in the set, so an item that stayed is
            // not appended twice.
            if (shownAgain.count(item->CategoryID) && held.insert(item).second)
                after.push_back(item);
        }
    }
    if (after == before)
        return false;
    // The pointers in `after` are added again after Clear, so `cur` has to be a list that does not
    // delete its records when cleared.
    cur.Clear();
    cur.Reserve(static_cast<int>(after.size()));
    for (TRecord* record : after)
        cur.Add(record);
    return true;
}
