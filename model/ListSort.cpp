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
    if (std::isnan(x))
        return !std::isnan(y);
    return !std::isnan(y) && x < y;
}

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
    int Place;
};

// A stable sort by "would be exchanged the other way round" ends where the
// bubble sort ends: both keep equal keys in their order. The key is a
// template argument so that the comparison folds to one test.
template <int Key> void StableSortEntries(std::vector<TSortEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const TSortEntry& x, const TSortEntry& y) {
        return ValuesOutOfOrder(y.Value, x.Value, Key);
    });
}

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
    TSortValues values(key, categories);
    return ValuesOutOfOrder(values.Of(a), values.Of(b), key);
}

void ExchangeItems(TToDoItem& a, TToDoItem& b) {
    if (&a != &b)
        std::swap(a, b);
}

void SortItems(const TToDoList& shown, int key, const TCategoryList& categories) {
    const int count = shown.Count();
    if (count < 2 || key < skPriority || key > skEdition)
        return;
    if (HoldsARecordTwice(shown)) {
        BubbleSort(shown, key, categories);
        return;
    }
    TSortValues values(key, categories);
    std::vector<TSortEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        entries.push_back({values.Of(*shown.ItemAt(i)), i});
    StableSortEntries(entries, key);
    // The records stay in place; their contents move along the cycles of the
    // permutation (record i takes what record Place held), without a copy of
    // the list.
    std::vector<bool> done(static_cast<size_t>(count));
    auto source = [&entries](int place) { return entries[static_cast<size_t>(place)].Place; };
    for (int start = 0; start < count; ++start) {
        if (done[static_cast<size_t>(start)] || source(start) == start)
            continue;
        TToDoItem held = std::move(*shown.ItemAt(start));
        int at = start;
        for (int from = source(at); from != start; at = from, from = source(at)) {
            *shown.ItemAt(at) = std::move(*shown.ItemAt(from));
            done[static_cast<size_t>(at)] = true;
        }
        *shown.ItemAt(at) = std::move(held);
        done[static_cast<size_t>(at)] = true;
    }
}

void ReverseItems(const TToDoList& shown) {
    for (int i = 0, j = shown.Count() - 1; i < j; ++i, --j)
        ExchangeItems(*shown.ItemAt(i), *shown.ItemAt(j));
}
