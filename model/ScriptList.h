#pragma once

#include "model/ListTexts.h"

#include <string>

// What `tickwell --list` and `--count` print: the list without a window.

struct TListChoice {
    bool EveryItem = false; // --all: hidden categories too, in file order
    bool Filtered = false;
    int FilterCode = 0; // of model/ListFilter, when Filtered
};

// Empties `out` (a list that refers), then adds the items to print. Without
// a filter and without EveryItem: the current list as the window shows it
// (stored in the settings; every item of a shown category when most of it is
// gone). With a filter: the items that pass it in file order, as the filter
// menu makes them, of a shown category unless EveryItem.
void ChooseListedItems(const TToDoList& all, const TListChoice& choice,
                       const TItemTextContext& context, TToDoList& out);

// A local date-time as ISO 8601 with the local time zone's offset
// ("2026-12-24T18:30:00+01:00"); empty for a value outside the calendar.
std::string IsoDateTime(double value);

// The items as a JSON array, one object per item in list order: id, title,
// uid (null when the item has none), category (its path, null without one),
// priority, progress, deadline (null without one), created, edited and
// highlighted. Bytes of a title that are not UTF-8 become U+FFFD.
std::string ListAsJson(const TToDoList& list, const TCategoryList& categories);
