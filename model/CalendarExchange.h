#pragma once

// Calendar (.ics) and todo.txt files: what the export writes beside text and
// Markdown, and how the to-dos of a calendar file join the list.

#include "data/Class_ICalendar.h"
#include "model/ListExchange.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The items of `list` in `format`: ExportListText for text and Markdown,
// WriteICalendar, or ExportTodoTxt.
std::string ExportItems(const TToDoList& list, TExportFormat format,
                        const TItemTextContext& context);

// One todo.txt line per item, LF line ends: "x" and the date it was done
// (Edited) once 100 % done, otherwise the priority letter, then the created
// date, the title on one line, +Category (the category's name without
// blanks), due:YYYY-MM-DD, rec: (see TodoTxtRepeat) and uid:.
std::string ExportTodoTxt(const TToDoList& list, const TCategoryList& categories);

// "(A)" for very high (81-100), B high, C normal, D low, E very low (0-20).
char TodoTxtPriority(int priority);

// A rule the program acts on as todo.txt writes it: "+1w" counted from the
// deadline, "2m" from when it is done; empty for none or a custom rule (a
// weekly rule's weekdays are not carried).
std::string TodoTxtRepeat(const std::string& rule);

// The category a to-do's CATEGORIES values name: a value that is a
// category's path (the deepest first), else one that is a category's name,
// else the same in any letter case; of several categories the first in list
// order. -1 for none.
class TCalendarCategories {
public:
    explicit TCalendarCategories(const TCategoryList& categories);
    int Find(const std::vector<std::string>& values) const;

private:
    std::vector<std::pair<std::string, int>> FPaths, FNames; // key, id; sorted by key
    std::vector<std::pair<std::string, int>> FLowerPaths, FLowerNames;
};

// The first value of each to-do whose values name no category, each once,
// in file order: the categories an import would create.
std::vector<std::string> UnknownCalendarCategories(const std::vector<TCalendarTodo>& todos,
                                                   const TCategoryList& categories);

// What a calendar file does to the list. A to-do whose uid is already in
// `all` updates that item when its Edited (LAST-MODIFIED) is later, and is
// skipped otherwise; a uid the file holds twice counts once. Every other
// to-do is added: its category from TCalendarCategories, its repeat rule in
// the program's spelling when it is one the program acts on.
struct TCalendarMerge {
    std::vector<std::unique_ptr<TToDoItem>> Added; // without identifiers
    // The item of `all` and its fields after the import (identifier, fold
    // state, reminder and unknown fields kept).
    std::vector<std::pair<TToDoItem*, TToDoItem>> Updated;
    int Skipped = 0; // to-dos not newer than the item, and repeated uids
};
TCalendarMerge MergeCalendarTodos(std::vector<TCalendarTodo>& todos, const TToDoList& all,
                                  const TCategoryList& categories);
