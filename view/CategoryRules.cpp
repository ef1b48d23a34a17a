/*
 * Looks up the item's category by its id and lets Shown decide, with ShowUncateged as the
 * fallback.
 */
#include "view/CategoryRules.h"

bool IsItemCategoryShown(const TToDoItem& item, const TSettings& settings,
                         const TCategoryList& categories) {
    if (item.CategoryID == -1)
        return settings.ShowUncateged;
    const TCategoryItem* category = categories.FindCategory(item.CategoryID);
    return category ? category->Shown : settings.ShowUncateged;
}
