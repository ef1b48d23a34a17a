/*
 * Sorts and reverses a list by moving contents between its records, while the pointers in the list
 * stay where they are. TSortValues extracts what an item is compared by, and ValuesOutOfOrder is
 * the one place that knows the direction of each key. SortItems normally gets a permutation from
 * SortPermutation and has PermuteItems carry it out; a list with a record at two places goes
 * through BubbleSort instead. InversePermutation gives the way back. Contents must not move while
 * sort values are in use, since their texts are borrowed from the items.
 */
#include "model/ListSort.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// What one item is sorted by.
struct TSortValue {
    double Number = 0;
    std::string_view Text;
};

// A NaN date (from a hand-edited file) sorts below every number.
bool NumberBelow(double x, double y) {
    // Plain < would make NaN equal to every number, although the numbers differ among themselves,
    // and std::stable_sort requires a consistent order. Two NaNs count as equal here.
    if (std::isnan(x))
        return !std::isnan(y);
    return !std::isnan(y) && x < y;
}

// Expects a to stand before b. Priorities 3 and 5 in that order give true, as the highest comes
// first; deadlines 3 and 5 give false. NaN therefore leads for deadline and progress, and ends up
// last for creation and edition.
bool ValuesOutOfOrder(const TSortValue& a, const TSortValue& b, int key) {
    switch (key) {
    case skPriority:
        return b.Number > a.Number;
    case skDeadline:
    case skProgress:
        return NumberBelow(b.Number, a.Number);
    case skTitle:
    case skCategory:
        // string_view compares by char_traits<char>, which orders bytes as unsigned.
        return a.Text.compare(b.Text) > 0;
    case skCreation:
    case skEdition:
        return NumberBelow(a.Number, b.Number);
    default:
        return false;
    }
}

// The sort values of items, with each category's path made once.
class TSortValues {
public:
    TSortValues(int key, const TCategoryList& categories) : FKey(key), FCategories(categories) {}

    // The result is valid as long as this object and the item exist and the title is not changed
    // or moved.
    TSortValue Of(const TToDoItem& item) {
        TSortValue value;
        switch (FKey) {
        case skPriority:
            value.Number = item.Priority;
            break;
        case skDeadline:
            value.Number = item.Deadline;
            break;
        case skProgress:
            value.Number = item.Progress;
            break;
        case skTitle:
            value.Text = item.Title;
            break;
        case skCategory: {
            auto found = FPaths.find(item.CategoryID);
            if (found == FPaths.end())
                found = FPaths.emplace(item.CategoryID, FCategories.CategoryPath(item.CategoryID))
                            .first;
            value.Text = found->second; // the map's nodes do not move
            break;
        }
        case skCreation:
            value.Number = item.Created;
            break;
        case skEdition:
            value.Number = item.Edited;
            break;
        default:
            break;
        }
        return value;
    }

private:
    int FKey;
    const TCategoryList& FCategories;
    std::unordered_map<int, std::string> FPaths;
};

// Sorts a copy of the pointers, which brings equal ones side by side without touching the list,
// and avoids comparing every pair.
bool HoldsARecordTwice(const TToDoList& list) {
    std::vector<const TToDoItem*> records;
    records.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        records.push_back(list.ItemAt(i));
    std::sort(records.begin(), records.end());
    return std::adjacent_find(records.begin(), records.end()) != records.end();
}

struct TSortEntry {
    TSortValue Value;
    // The position in the list before sorting; after the sort, these positions read in order are
    // the permutation.
    int Place;
};

// A stable sort by "would be exchanged the other way round" ends where the
// bubble sort ends: both keep equal keys in their order. The key is a
// template argument so that the comparison folds to one test.
template <int Key> void StableSortEntries(std::vector<TSortEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const TSortEntry& x, const TSortEntry& y) {
        // The arguments are swapped on purpose: x belongs before y when the order y, x would be
        // wrong. For priorities x = 5 and y = 3, the test asks whether 3 before 5 is out of order,
        // and it is. Equal values give false both ways, which keeps them stable.
        return ValuesOutOfOrder(y.Value, x.Value, Key);
    });
}

// Picks the template instance for a key known at run time. A new key needs a case here, in
// ValuesOutOfOrder and in TSortValues::Of, and the range checks against skEdition must cover it.
void StableSortEntries(std::vector<TSortEntry>& entries, int key) {
    switch (key) {
    case skPriority:
        return StableSortEntries<skPriority>(entries);
    case skDeadline:
        return StableSortEntries<skDeadline>(entries);
    case skProgress:
        return StableSortEntries<skProgress>(entries);
    case skTitle:
        return StableSortEntries<skTitle>(entries);
    case skCategory:
        return StableSortEntries<skCategory>(entries);
    case skCreation:
        return StableSortEntries<skCreation>(entries);
    case skEdition:
        return StableSortEntries<skEdition>(entries);
    default:
        return;
    }
}

// The exchanges themselves, for a list that refers to one record at two
// places: there, moving contents by a permutation would copy one item over
// another, while exchanges only ever swap two.
void BubbleSort(const TToDoList& list, int key, const TCategoryList& categories) {
    // n is the first place of the last pair compared, and it shrinks with each pass. The number of
    // passes is thus bounded by the count, even when an exchange also changes the same record at
    // another place.
    for (int n = list.Count() - 2; n >= 0; --n) {
        bool exchanged = false;
        for (int i = 0; i <= n; ++i) {
            TToDoItem& a = *list.ItemAt(i);
            TToDoItem& b = *list.ItemAt(i + 1);
            if (ItemsOutOfOrder(a, b, key, categories)) {
                ExchangeItems(a, b);
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
}

} // namespace

bool ItemsOutOfOrder(const TToDoItem& a, const TToDoItem& b, int key,
                     const TCategoryList& categories) {
    // The path cache lasts for this one call, so a category comparison builds its paths anew each
    // time. SortPermutation shares one cache among all items instead.
    TSortValues values(key, categories);
    return ValuesOutOfOrder(values.Of(a), values.Of(b), key);
}

void ExchangeItems(TToDoItem& a, TToDoItem& b) {
    // An item paired with itself is left alone, which avoids move-assigning an object to itself.
    if (&a != &b)
        std::swap(a, b);
}

std::vector<int> SortPermutation(const TToDoList& shown, int key, const TCategoryList& categories) {
    const int count = shown.Count();
    std::vector<int> source;
    // An empty list also gives an empty result, so a caller that takes empty to mean a repeated
    // record must check the count first, as SortItems does.
    if (HoldsARecordTwice(shown))
        return source;
    source.reserve(static_cast<size_t>(count));
    if (count < 2 || key < skPriority || key > skEdition) {
        for (int i = 0; i < count; ++i)
            source.push_back(i);
        return source;
    }
    // Must live until the sort is over, because the entries hold views into its paths.
    TSortValues values(key, categories);
    std::vector<TSortEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({values.Of(*shown.ItemAt(i)), i});
    StableSortEntries(entries, key);
    // Priorities 1, 5, 3 sort to 5, 3, 1, which stood at places 1, 2 and 0, so source becomes {1,
    // 2, 0}.
    for (const TSortEntry& entry : entries)
        source.push_back(entry.Place);
    return source;
}

// `source` must be as long as `records` and hold each index once: with a repeated index the inner
// loop might never come back to `start`. The records must be distinct.
void PermuteItems(const std::vector<TToDoItem*>& records, const std::vector<int>& source) {
    // The records stay in place; their contents move along the cycles of the
    // permutation, without a copy of the list.
    const int count = static_cast<int>(records.size());
    std::vector<bool> done(records.size());
    auto from = [&source](int place) { return source[static_cast<size_t>(place)]; };
    for (int start = 0; start < count; ++start) {
        if (done[static_cast<size_t>(start)] || from(start) == start)
            continue;
        // Taking the first content out leaves a gap that the next one of the cycle fills. With
        // source {1, 2, 0}, record 0 is held, record 0 takes from 1, record 1 takes from 2, and
        // record 2 gets the held content.
        TToDoItem held = std::move(*records[static_cast<size_t>(start)]);
        int at = start;
        for (int next = from(at); next != start; at = next, next = from(at)) {
            *records[static_cast<size_t>(at)] = std::move(*records[static_cast<size_t>(next)]);
            done[static_cast<size_t>(at)] = true;
        }
        *records[static_cast<size_t>(at)] = std::move(held);
        done[static_cast<size_t>(at)] = true;
    }
}

std::vector<int> InversePermutation(const std::vector<int>& source) {
    std::vector<int> inverse(source.size());
    // {1, 2, 0} becomes {2, 0, 1}: place 0 gets back the content that went to place 2.
    for (size_t i = 0; i < source.size(); ++i)
        inverse[static_cast<size_t>(source[i])] = static_cast<int>(i);
    return inverse;
}

void SortItems(const TToDoList& shown, int key, const TCategoryList& categories) {
    const int count = shown.Count();
    // Also makes sure that an empty permutation below can mean just one thing, a record held
    // twice.
    if (count < 2 || key < skPriority || key > skEdition)
        return;
    const std::vector<int> source = SortPermutation(shown, key, categories);
    if (source.empty()) {
        BubbleSort(shown, key, categories);
        return;
    }
    std::vector<TToDoItem*> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        records.push_back(shown.ItemAt(i));
    PermuteItems(records, source);
}

void ReverseItems(const TToDoList& shown) {
    // With an odd count the middle record keeps its content.
    for (int i = 0, j = shown.Count() - 1; i < j; ++i, --j)
        ExchangeItems(*shown.ItemAt(i), *shown.ItemAt(j));
}
