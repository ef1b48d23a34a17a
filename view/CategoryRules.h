#pragma once

#include "data/Class_CategoryList.h"
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"

// An item without category follows ShowUncateged; so does an item whose
// category no longer exists, which is shown as having none everywhere else.
bool IsItemCategoryShown(const TToDoItem& item, const TSettings& settings,
                         const TCategoryList& categories);
