// Any bytes chosen as a calendar file must read without a crash or a hang,
// through libical's parser and our mapping onto items and categories. Every
// to-do read is added, updates an item or is skipped, and what is added
// writes out as a calendar that reads back with as many to-dos.
#include "data/Class_ICalendar.h"
#include "data/FileIO.h"
#include "model/CalendarExchange.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = DecodeFileText(std::string(reinterpret_cast<const char*>(data), size));
    TCalendarReadResult read = ReadICalendar(text, 46000.5);
    if (read.Status != TCalendarRead::Read) {
        if (!read.Todos.empty() || (read.Status == TCalendarRead::Broken && read.Error.empty()))
            std::abort();
        return 0;
    }
    TCategoryList categories;
    for (int id = 0; id < 2; ++id) {
        auto* category = new TCategoryItem;
        category->ID = id;
        category->ParentID = id - 1;
        category->Name = id == 0 ? "Home" : "Garden";
        categories.Add(category);
    }
    TToDoList all;
    for (size_t i = 0; i < read.Todos.size() && i < 4; ++i) {
        auto* item = new TToDoItem(read.Todos[i].Item);
        item->ID = static_cast<int>(i);
        item->Edited -= 1;
        all.Add(item);
    }
    const size_t todos = read.Todos.size();
    UnknownCalendarCategories(read.Todos, categories);
    TCalendarMerge merge = MergeCalendarTodos(read.Todos, all, categories);
    if (merge.Added.size() + merge.Updated.size() + static_cast<size_t>(merge.Skipped) != todos)
        std::abort();
    TToDoList added;
    for (auto& item : merge.Added) {
        if (item->CategoryID < -1 || item->CategoryID > 1)
            std::abort();
        added.Add(item.release());
    }
    const TCalendarReadResult again = ReadICalendar(WriteICalendar(added, categories), 46000.5);
    if (again.Status != TCalendarRead::Read ||
        again.Todos.size() != static_cast<size_t>(added.Count()))
        std::abort();
    return 0;
}
