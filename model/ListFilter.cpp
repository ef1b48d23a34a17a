/*
 * Chooses which items of a list to show, from the visibility of their category, a filter code and
 * the wish to hide completed ones, and words the result for the user. FilterItems joins the
 * category test with ItemPassesFilter; EmptyListText runs the same two tests again to explain why
 * nothing was left, so a new condition in one must also go into the other. Both freeze the clock
 * before their loop. The week functions turn a date into an ordinary day count, which needs no
 * filter code of its own.
 */
#include "model/ListFilter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Climbs from the category to its parents by position and stops at the first hidden one. A
// negative position passes the loop by and counts as shown, so the caller decides beforehand what
// having no category means.
bool IsCategoryShownWithParents(const TCategoryList& categories, int position) {
    std::vector<int> passed;
    for (int p = position; p >= 0;) {
        const TCategoryItem* category = categories.CategoryAt(p);
        if (!category->Shown)
            return false;
        passed.push_back(p);
        p = category->ParentID == -1 ? -1 : categories.IndexOfID(category->ParentID);
        // Without this test, two categories that name each other as parent would keep the loop
        // running. A missing parent gives a negative position, which is never in `passed`, and
        // ends the loop at its condition.
        if (std::find(passed.begin(), passed.end(), p) != passed.end())
            break;
    }
    return true;
}

bool IsItemCategoryShown(const TToDoItem& item, const TSettings& settings,
                         const TCategoryList& categories) {
    const int position = item.CategoryID == -1 ? -1 : categories.IndexOfID(item.CategoryID);
    return position < 0 ? settings.ShowUncateged : IsCategoryShownWithParents(categories, position);
}

bool ItemPassesFilter(const TToDoItem& item, int code, const TItemTextContext& context) {
    switch (code) {
    case FilterAllItems:
        return true;
    case FilterNoDeadline:
        return !item.HasDeadline;
    case FilterHighlighted:
        return IsItemHighlighted(item, context);
    default:
        break;
    }
    // DaysUntilDue counts NaN as day 0, which would make such an item look overdue by many
    // thousands of days, so it has to be turned away before the day count is taken.
    if (!item.HasDeadline || std::isnan(item.Deadline))
        return false;
    const int days = DaysUntilDue(item, context);
    if (code == FilterOverdue)
        return days < 0;
    // With code -3 an item 5 days overdue passes, as -5 <= -3, and one 2 days overdue does not.
    // With code 0 just the items due today pass.
    return code < 0 ? days <= code : days >= 0 && days <= code;
}

int IsoWeekday(double dateTime) {
    // An infinite value would make fmod return NaN, whose conversion to int is undefined, so
    // anything not finite is taken as day 0, a Saturday.
    double day = std::isfinite(dateTime) ? std::trunc(dateTime) : 0;
    // Day 0, 30 December 1899, was a Saturday.
    double fromMonday = std::fmod(day + 5, 7.0);
    // The remainder takes the sign of the dividend. Day -6 gives fmod(-1, 7) = -1, raised to 6,
    // and so Sunday, 7.
    if (fromMonday < 0)
        fromMonday += 7;
    return static_cast<int>(fromMonday) + 1;
}

// On a Wednesday this is 7 - 3 = 4. The result runs from 0 to 6, and on a Sunday it equals the
// code for "due by today".
int DueByThisWeekCode(double today) {
    return 7 - IsoWeekday(today);
}

int DueByNextWeekCode(double today) {
    return 14 - IsoWeekday(today);
}

// `shown` is emptied before `all` is read, so the two must be different lists. The added pointers
// are those of `all`; no item is copied.
void FilterItems(const TToDoList& all, int code, const TItemTextContext& context, TToDoList& shown,
                 bool hideCompleted) {
    // With a running clock, a pass over midnight could judge the first items by one date and the
    // last by the next.
    const TFixedClock now(context.Clock.Now());
    const TItemTextContext fixed{context.Settings, context.Categories, now, context.FormatDate};
    // A list has few categories and many items: each category is looked up once.
    std::unordered_map<int, bool> categoryShown;
    shown.Clear();
    for (int i = 0; i < all.Count(); ++i) {
        const TToDoItem& item = *all.ItemAt(i);
        // The answer may be kept by identifier because IsItemCategoryShown reads nothing else of
        // the item.
        auto found = categoryShown.find(item.CategoryID);
        if (found == categoryShown.end())
            found = categoryShown
                        .emplace(item.CategoryID,
                                 IsItemCategoryShown(item, fixed.Settings, fixed.Categories))
                        .first;
        if (found->second && !(hideCompleted && item.Progress >= 100) &&
            ItemPassesFilter(item, code, fixed))
            shown.Add(all.ItemAt(i));
    }
}

namespace {

std::string DaysText(int days) {
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

// The part after "No items are " and the filter's name, by code.
std::pair<std::string, std::string> FilterPhrases(int code) {
    switch (code) {
    case FilterAllItems:
        return {"shown", ""};
    case FilterOverdue:
        return {"overdue", "Overdue"};
    case FilterNoDeadline:
        return {"without a deadline", "No deadline"};
    case FilterHighlighted:
        return {"highlighted", "Highlighted"};
    default:
        break;
    }
    // Small day counts get words of their own. The codes left at the end are negative: -1 gives
    // "overdue by 1 day or more" and the name "Overdue by 1 day".
    if (code == 0)
        return {"due by today", "Due by today"};
    if (code == 1)
        return {"due by tomorrow", "Due by tomorrow"};
    if (code > 1)
        return {"due within " + DaysText(code), "Due in " + DaysText(code)};
    return {"overdue by " + DaysText(-code) + " or more", "Overdue by " + DaysText(-code)};
}

} // namespace

std::string FilterName(int code) {
    return FilterPhrases(code).second;
}

// Meant for a list that FilterItems left empty with the same arguments; it does not check that
// itself.
std::string EmptyListText(const TToDoList& all, int code, bool hideCompleted,
                          const TItemTextContext& context) {
    if (all.Count() == 0)
        return {};
    const TFixedClock now(context.Clock.Now());
    const TItemTextContext fixed{context.Settings, context.Categories, now, context.FormatDate};
    bool anyShownCategory = false, anyPassing = false;
    // One passing item settles the reason, so the loop ends there.
    for (int i = 0; i < all.Count() && !anyPassing; ++i) {
        const TToDoItem& item = *all.ItemAt(i);
        if (!IsItemCategoryShown(item, fixed.Settings, fixed.Categories))
            continue;
        anyShownCategory = true;
        anyPassing = ItemPassesFilter(item, code, fixed);
    }
    if (!anyShownCategory)
        return "All items are in hidden categories";
    // Progress is not looked at: if an item passes both tests and the list is still empty, being
    // completed is what kept it out.
    if (anyPassing && hideCompleted)
        return code == FilterAllItems ? "All items are completed"
                                      : "All matching items are completed";
    return "No items are " + FilterPhrases(code).first;
}
