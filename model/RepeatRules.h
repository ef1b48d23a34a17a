#pragma once

// Repeating items: the rule in an item's `<rec>` field and the deadline of the
// next occurrence. The rule is a small part of the iCalendar RRULE syntax,
// FREQ=DAILY|WEEKLY|MONTHLY|YEARLY, INTERVAL=n, BYDAY for weekly rules, and our
// own X-FROM=DUE|DONE. Any other text is kept as written and not acted on.

#include "data/Class_ToDoList.h"
#include "data/DateTime.h"

#include <memory>
#include <string>
#include <string_view>

enum class TRepeatFreq { Daily, Weekly, Monthly, Yearly };

struct TRepeatRule {
    TRepeatFreq Freq = TRepeatFreq::Daily;
    int Interval = 1;
    // Weekly rules: bit d for weekday d, 0 Sunday .. 6 Saturday; none: the
    // weekday of the deadline.
    unsigned Days = 0;
    // Counted from the moment the item is done instead of from its deadline.
    bool FromDone = false;

    bool operator==(const TRepeatRule& o) const {
        return Freq == o.Freq && Interval == o.Interval && Days == o.Days && FromDone == o.FromDone;
    }
};

inline constexpr int MaxRepeatInterval = 999;

// False when `text` is empty or anything but the syntax above (an unknown or
// repeated key, BYDAY on a rule that is not weekly, an interval outside
// 1..MaxRepeatInterval): such a rule is custom.
bool ParseRepeatRule(std::string_view text, TRepeatRule& rule);
// The text ParseRepeatRule reads back as `rule`: INTERVAL only when not 1,
// X-FROM only for DONE.
std::string FormatRepeatRule(const TRepeatRule& rule);

// The deadline of the next occurrence, with the time of day of `deadline` (in
// local time, which the date-time values are). From the deadline: the first
// occurrence after it. From done: counted from the date of `now`, the first
// occurrence after that day. A monthly or yearly deadline on the last day of
// its month stays on the last day; any other day is cut to the month's length
// (31 January, 28 February, 31 March). NaN when the result lies outside the
// calendar or `deadline` is not a date.
double NextDeadline(double deadline, const TRepeatRule& rule, double now);

enum class TRepeatKind { None, Rule, Custom };
// None: no rule or no deadline (only items with a deadline repeat); Rule: a rule
// the program acts on, stored in `rule` when given; Custom: a rule kept as written.
TRepeatKind RepeatKindOf(const TToDoItem& item, TRepeatRule* rule = nullptr);

// The rule in words, "every week", "every 2 months from when it is done",
// "every week on Mon, Thu"; the weekday of the deadline is not repeated.
std::string RepeatRuleText(const TRepeatRule& rule, double deadline);
// The shown-field line of an item: "Repeats: never", "Repeats: every day", or
// "Repeats (custom)".
std::string RepeatLine(const TToDoItem& item);

// The done rule, for every path that takes an item's progress to 100 %: when
// `item` repeats, returns its next occurrence (the same title, category,
// priority, highlight, rule and reminder lead, progress 0, the next deadline,
// created and edited `now`, with `id` and `uid`), and takes the rule off `item`
// so that it makes no second one. Otherwise null, and `item` is untouched.
std::unique_ptr<TToDoItem> MakeNextOccurrence(TToDoItem& item, double now, int id, std::string uid);
