#include "model/ListFilter.h"

#include <cmath>
#include <unordered_map>

bool IsItemCategoryShown(const TToDoItem& item, const TSettings& settings,
                         const TCategoryList& categories) {
    if (item.CategoryID == -1)
        return settings.ShowUncateged;
    const TCategoryItem* category = categories.FindCategory(item.CategoryID);
    return category ? category->Shown : settings.ShowUncateged;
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
    if (!item.HasDeadline || std::isnan(item.Deadline))
        return false;
    const int days = DaysUntilDue(item, context);
    if (code == FilterOverdue)
        return days < 0;
    return code < 0 ? days <= code : days >= 0 && days <= code;
}

int IsoWeekday(double dateTime) {
    double day = std::isfinite(dateTime) ? std::trunc(dateTime) : 0;
    // Day 0, 30 December 1899, was a Saturday.
    double fromMonday = std::fmod(day + 5, 7.0);
    if (fromMonday < 0)
        fromMonday += 7;
    return static_cast<int>(fromMonday) + 1;
}

int DueByThisWeekCode(double today) {
    return 7 - IsoWeekday(today);
}

int DueByNextWeekCode(double today) {
    return 14 - IsoWeekday(today);
}

void FilterItems(const TToDoList& all, int code, const TItemTextContext& context,
                 TToDoList& shown) {
    const TFixedClock now(context.Clock.Now());
    const TItemTextContext fixed{context.Settings, context.Categories, now, context.FormatDate};
    // A list has few categories and many items: each category is looked up once.
    std::unordered_map<int, bool> categoryShown;
    shown.Clear();
    for (int i = 0; i < all.Count(); ++i) {
        const TToDoItem& item = *all.ItemAt(i);
        auto found = categoryShown.find(item.CategoryID);
        if (found == categoryShown.end())
            found = categoryShown
                        .emplace(item.CategoryID,
                                 IsItemCategoryShown(item, fixed.Settings, fixed.Categories))
                        .first;
        if (found->second && ItemPassesFilter(item, code, fixed))
            shown.Add(all.ItemAt(i));
    }
}
