#pragma once

#include "model/ListTexts.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// How many items ChooseListedItems gives for the item file's text
// `listText`, read one item at a time: counting a long list holds no list.
int CountListedItems(std::string_view listText, const TListChoice& choice,
                     const TItemTextContext& context);

// What counting the current list needs of the item file, which needs no
// settings to read: so it can be read while the settings are.
struct TItemTally {
    std::vector<int> SortedIDs;
    std::unordered_map<int, int> PerCategory; // items of each category identifier
};
TItemTally TallyItems(std::string_view listText);
// CountListedItems for the current list (no filter, not every item).
int CountCurrentList(const TItemTally& tally, const TSettings& settings,
                     const TCategoryList& categories);

// A local date-time as ISO 8601 with the local time zone's offset
// ("2026-12-24T18:30:00+01:00"); empty for a value outside the calendar.
std::string IsoDateTime(double value);

// The items as a JSON array, one object per item in list order: id, title,
// uid (null when the item has none), category (its path, null without one),
// priority, progress, deadline (null without one), created, edited and
// highlighted. Bytes of a title that are not UTF-8 become U+FFFD.
std::string ListAsJson(const TToDoList& list, const TCategoryList& categories);
