#pragma once

#include <vector>

#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"

// The keys of the sort entries.
enum TSortKey : int {
    skPriority = 0, // highest first
    skDeadline = 1, // earliest first, by the stored value even without a deadline
    skProgress = 2, // lowest first
    skTitle = 3,    // byte order
    skCategory = 4, // byte order of the category path; none (empty) first
    skCreation = 5, // newest first
    skEdition = 6,  // most recently edited first
};

// True when item a, standing directly before item b, must change places with
// it for the key. Equal keys never do, nor does an unknown key. Texts compare
// byte by byte as unsigned values; a date-time that is not a number compares
// below every number, so the order stays total.
bool ItemsOutOfOrder(const TToDoItem& a, const TToDoItem& b, int key,
                     const TCategoryList& categories);

// Exchanges the complete contents of two records, identifier included. Every
// list that refers to them sees the exchange at the places where they stand.
void ExchangeItems(TToDoItem& a, TToDoItem& b);

// Orders the items of `shown` by the key: the result of a bubble sort that
// exchanges neighbours out of order (stable), reached in O(n log n). Since the
// contents move between the records, a list that holds the same records (the
// to-do list) sees them rearranged among the places they occupy there.
void SortItems(const TToDoList& shown, int key, const TCategoryList& categories);

// The order SortItems gives `shown`, as the position whose content each place
// takes (identity for an unknown key). Empty when the list holds a record
// twice: SortItems then sorts by exchanges.
std::vector<int> SortPermutation(const TToDoList& shown, int key, const TCategoryList& categories);
// Moves the records' contents so that record i takes what record source[i]
// held; the records themselves stay where they are.
void PermuteItems(const std::vector<TToDoItem*>& records, const std::vector<int>& source);
// The permutation that PermuteItems undoes `source` with.
std::vector<int> InversePermutation(const std::vector<int>& source);

// Turns the order of `shown` round by exchanging the first with the last
// record, the second with the last but one, and so on.
void ReverseItems(const TToDoList& shown);
