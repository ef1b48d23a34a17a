#pragma once

#include "data/Class_CategoryList.h"
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"
#include "model/ListFilter.h"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

// Identifiers of categories, of any value.
using TCategoryIdSet = std::unordered_set<int>;

// Whether two category names count as the same; the dialogs pass the
// locale's case-insensitive comparison.
using TSameName = std::function<bool(const std::string& a, const std::string& b)>;

enum class TCategoryNameProblem { None, Empty, Duplicate };

// `text` (trimmed) against the names in use, each trimmed before comparing.
TCategoryNameProblem FindCategoryNameProblem(const std::string& text,
                                             const std::vector<std::string>& names,
                                             const TSameName& same);

// The identifier for a new category: the smallest non-negative one that no
// category has and that nothing refers to (a sub-category's parent, an item's
// category), so that a new category never adopts the sub-categories or items
// of one that was deleted or never existed.
int NewCategoryID(const TCategoryList& categories, const TToDoList& items);

// What the manager's list shows for the category at `position`: its names
// from the top down, joined by " > ". A parent that does not exist ends the
// path, and so does a parent chain that comes back to a category on it.
std::string CategoryEntryText(const TCategoryList& categories, int position);

// Removes the category at `position` and gives its items (of `items`, every
// one) and its sub-categories its parent, or none (-1) when that parent does
// not exist. Returns how many items moved.
int DeleteCategoryAt(TCategoryList& categories, int position, TToDoList& items);

// The identifiers of the categories shown with all their parents.
TCategoryIdSet ShownCategoryIDs(const TCategoryList& categories);

// Sets each category's Shown from `checked` (row i is category i) and returns
// the identifiers of those that are now shown with all their parents and were
// not among `shownBefore` (by default: as the categories are when called). A
// manager that moves categories passes what was shown when it opened, since a
// move out from under a hidden parent shows a category as well.
TCategoryIdSet ApplyShownStates(TCategoryList& categories, const std::vector<bool>& checked);
TCategoryIdSet ApplyShownStates(TCategoryList& categories, const std::vector<bool>& checked,
                                const TCategoryIdSet& shownBefore);

// The position of the category under which the tree shows the one at
// `position`, or -1 at the top: a missing parent puts it at the top, and so
// does a loop of parents that comes back to it.
int CategoryTreeParent(const TCategoryList& categories, int position);

// Whether the tree shows the category at `position` at `ancestor` or
// anywhere below it.
bool IsCategoryAtOrBelow(const TCategoryList& categories, int position, int ancestor);

// Puts the category at `position` under the category `parentID` (-1: at the
// top). Refuses, returning false, a parent that does not exist, the category
// itself and any category below it; false too when nothing changes.
bool MoveCategoryAt(TCategoryList& categories, int position, int parentID);

// Brings the current list up to date after the category manager: drops the
// items whose category is hidden now, then appends, in the order of `all`,
// the items of the categories in `shownAgain` that it does not hold yet.
// Returns whether the list changed (other items, or another order).
bool UpdateCurListForCategories(TToDoList& cur, const TToDoList& all,
                                const TCategoryIdSet& shownAgain, const TSettings& settings,
                                const TCategoryList& categories);
