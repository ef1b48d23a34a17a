#pragma once

#include "data/Class_CategoryList.h"
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"
#include "data/DateTime.h"

#include <functional>
#include <string>
#include <vector>

// Turns a date-time into the list's text (the program passes FormatItemDate).
using TDateFormatter = std::function<std::string(double)>;

// What the item texts read besides the item. The main window fills it from
// Settings, CategoryList, its clock and FormatItemDate.
struct TItemTextContext {
    const TSettings& Settings;
    const TCategoryList& Categories;
    const TClock& Clock;
    TDateFormatter FormatDate;
};

// Calendar days from the date of `now` to the date of `deadline`; the time of
// day of both is ignored. Negative when the deadline has passed. NaN counts
// as day 0 (the reader's value for a bad number); the result is clamped to the
// range of int.
int DaysUntilDue(double deadline, double now);
int DaysUntilDue(const TToDoItem& item, const TItemTextContext& context);

std::string DeadlineText(const TToDoItem& item, const TItemTextContext& context);
std::string DueText(const TToDoItem& item, const TItemTextContext& context);
// The category's path, or "None".
std::string CategoryText(const TToDoItem& item, const TItemTextContext& context);

// Empties `lines` and adds "Caption: value" for each shown field, in display order.
void BuildItemLines(const TToDoItem& item, std::vector<std::string>& lines,
                    const TItemTextContext& context);
// How many lines BuildItemLines gives every item under these settings.
int ItemLineCount(const TSettings& settings);

// The item's own flag, or, with automatic highlighting, a deadline at most
// Settings.DueDays days away (every overdue item included).
bool IsItemHighlighted(const TToDoItem& item, const TItemTextContext& context);

// A title as the column and the messages show it: whole up to
// ShownTitleLimit characters, otherwise that many and an ellipsis, so that a
// title of megabytes costs no more to measure and draw than a long one. The
// item and the editor keep the whole title.
inline constexpr std::size_t ShownTitleLimit = 3000;
std::string ShownTitle(std::string_view title);
