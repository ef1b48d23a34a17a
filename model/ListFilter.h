#pragma once

#include "model/ListTexts.h"

// Codes of the filter entries. Every other code is a number of days, which
// lies between -1000 and 1000 and so never meets these.
inline constexpr int FilterAllItems = 10000;
inline constexpr int FilterOverdue = 10001;
inline constexpr int FilterNoDeadline = 10002;
inline constexpr int FilterHighlighted = 10003;

// Whether the category at `position` and every parent above it are shown: a
// hidden parent hides its sub-categories. A missing parent ends the chain, and
// so does one already passed (a loop).
bool IsCategoryShownWithParents(const TCategoryList& categories, int position);

// An item without category follows ShowUncateged; so does an item whose
// category no longer exists, which is shown as having none everywhere else.
bool IsItemCategoryShown(const TToDoItem& item, const TSettings& settings,
                         const TCategoryList& categories);

// Whether the item passes the filter with `code` (its category aside). A day
// count N passes items due from today to N days ahead, or, when N is negative,
// items overdue by at least -N days. A deadline that is not a number passes no
// deadline test.
bool ItemPassesFilter(const TToDoItem& item, int code, const TItemTextContext& context);

// Monday 1 .. Sunday 7 of the date of a date-time.
int IsoWeekday(double dateTime);
// The day counts of "Due by This Week" and "Due by Next Week": to the coming
// Sunday (today on a Sunday), and to the Sunday after it.
int DueByThisWeekCode(double today);
int DueByNextWeekCode(double today);

// Empties `shown`, then adds, in the order of `all`, every item whose category
// is shown and that passes the filter, leaving out items at 100 % when
// `hideCompleted`. One reading of the clock serves the whole list.
void FilterItems(const TToDoList& all, int code, const TItemTextContext& context, TToDoList& shown,
                 bool hideCompleted = false);

// The filter's short name for the count line ("Overdue", "Due in 5 days");
// empty for all items.
std::string FilterName(int code);

// What an empty current list says, with the reason the filter found: no
// items at all gives an empty text.
std::string EmptyListText(const TToDoList& all, int code, bool hideCompleted,
                          const TItemTextContext& context);
