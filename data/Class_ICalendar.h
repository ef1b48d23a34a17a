#pragma once

// iCalendar (RFC 5545) to-dos, read and written with libical. Only this unit
// includes libical; the rest of the program sees items and category texts.
//
// One VTODO per item: UID, SUMMARY, CATEGORIES (the category's name, then
// its path when that differs), PRIORITY, PERCENT-COMPLETE, STATUS:COMPLETED
// and COMPLETED at 100 %, DUE, CREATED, DTSTAMP and LAST-MODIFIED, RRULE
// with X-TICKWELL-FROM, X-TICKWELL-HIGHLIGHT. Every date-time is written in
// UTC.

#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"

#include <string>
#include <string_view>
#include <vector>

// Between the 0-100 priority and iCalendar's 1 (highest) to 9 (lowest):
// 100 is 1, 50 is 5, 0 is 9, in even steps. 0 (undefined) and anything
// outside 1-9 read as 50.
int CalendarPriority(int priority);
int PriorityFromCalendar(int value);

// The VCALENDAR of `items`, CR LF line ends, long lines folded. An item
// without a uid gets a new one in the file only.
std::string WriteICalendar(const TToDoList& items, const TCategoryList& categories);

// One VTODO as read: the item's fields without ID and category, and the
// category values in file order.
struct TCalendarTodo {
    TToDoItem Item;
    std::vector<std::string> Categories;
};

enum class TCalendarRead {
    Read,
    NotCalendar, // does not start with BEGIN:VCALENDAR
    Broken       // starts like one but does not parse, or a VTODO holds errors
};

struct TCalendarReadResult {
    TCalendarRead Status = TCalendarRead::NotCalendar;
    std::string Error; // what is broken
    std::vector<TCalendarTodo> Todos;
    int Skipped = 0; // components that are not to-dos (VEVENT, VJOURNAL, ...)
};

// Reads every VTODO of every VCALENDAR in `text`. A DUE that is a date
// reads as 23:59 of that day, one without a zone as local time; STATUS:
// COMPLETED, or COMPLETED without PERCENT-COMPLETE, as 100 %. CREATED falls
// back to DTSTAMP, LAST-MODIFIED (Edited) to DTSTAMP, both then to `now`.
// A repeat rule comes back as the RRULE's text with ";X-FROM=..." from
// X-TICKWELL-FROM.
TCalendarReadResult ReadICalendar(std::string_view text, double now);
