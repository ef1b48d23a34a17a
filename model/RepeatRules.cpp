/*
 * Turns the text of a repeat rule into a TRepeatRule and back, computes the deadline that follows
 * from it and words it for display. The functions that act on an item go through RepeatKindOf,
 * which parses the item's Rec text afresh on each call, so no parsed rule is stored.
 * MakeNextOccurrence builds on that: it parses, asks NextDeadline for the date and moves the rule
 * to a new item. A date that cannot be formed travels as NaN from the helpers up to
 * MakeNextOccurrence, which then returns null.
 */
#include "model/RepeatRules.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* DayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr const char* DayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr double NoDate = std::numeric_limits<double>::quiet_NaN();

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// RRULE names and values are case-insensitive.
bool Same(std::string_view text, std::string_view upper) {
    // Only `text` is folded to capitals, so `upper` has to be passed in capitals already.
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (Upper(text[i]) != upper[i])
            return false;
    return true;
}

// At most three digits are read, so the sum cannot overflow, and leading zeros pass: `007` is 7.
// Refusing 0 matters to NextDeadline, whose weekly loop advances by the interval and would stand
// still. `value` may be changed even when the result is false.
bool ParseInterval(std::string_view text, int& value) {
    if (text.empty() || text.size() > 3)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= MaxRepeatInterval;
}

// Collects weekday codes as bits: `MO,TH` sets bits 1 and 4, giving 0x12. A code listed twice sets
// the same bit again, while an empty entry, as in `MO,,TH` or after a last comma, matches no code
// and fails.
bool ParseDays(std::string_view text, unsigned& days) {
    days = 0;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view code = text.substr(0, comma);
        int day = 0;
        while (day < 7 && !Same(code, DayCodes[day]))
            ++day;
        if (day == 7)
            return false;
        days |= 1u << day;
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

// Counts down from 31 to the first day the calendar accepts; 28 is taken without a test, as every
// month has it.
int DaysInMonth(int year, int month) {
    int day = 31;
    while (day > 28 && !IsValidDate(year, month, day))
        --day;
    return day;
}

// Day `day` (a date value) at the time of day of `time`.
double AtTimeOf(double day, const TDateTimeParts& time) {
    TDateTimeParts date;
    if (!DecodeDateTime(day, date))
        return NoDate;
    return EncodeDateTime(date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second,
                          time.Millisecond);
}

// Counts in months since year 0. For 31 January 2025 plus one, `total` is 2025 * 12 + 0 + 1 =
// 24301, which splits into year 2025 and month 2; the day becomes 28. From 28 February, a last
// day, one more month gives 31 March.
double AddMonths(const TDateTimeParts& from, int months, const TDateTimeParts& time) {
    const long total = static_cast<long>(from.Year) * 12 + (from.Month - 1) + months;
    const int year = static_cast<int>(total / 12);
    const int month = static_cast<int>(total % 12) + 1;
    // Checked before DaysInMonth, which is meant to be asked only about years of the calendar.
    if (year < 1 || year > 9999)
        return NoDate;
    const int last = DaysInMonth(year, month);
    const bool wasLast = from.Day == DaysInMonth(from.Year, from.Month);
    const int day = wasLast || from.Day > last ? last : from.Day;
    return EncodeDateTime(year, month, day, time.Hour, time.Minute, time.Second, time.Millisecond);
}

const char* UnitName(TRepeatFreq freq, bool plural) {
    switch (freq) {
    case TRepeatFreq::Daily:
        return plural ? "days" : "day";
    case TRepeatFreq::Weekly:
        return plural ? "weeks" : "week";
    case TRepeatFreq::Monthly:
        return plural ? "months" : "month";
    case TRepeatFreq::Yearly:
        break;
    }
    return plural ? "years" : "year";
}

} // namespace

// Keys may come in any order, but each counts once: its flag is part of the branch condition, so a
// second FREQ falls through to the last `else` and fails. `rule` is reset first and may be half
// filled when the result is false.
bool ParseRepeatRule(std::string_view text, TRepeatRule& rule) {
    rule = TRepeatRule{};
    bool haveFreq = false, haveInterval = false, haveDays = false, haveFrom = false;
    while (!text.empty()) {
        const size_t end = text.find(';');
        const std::string_view part = text.substr(0, end);
        // After a trailing `;` the rest is empty, just as at the proper end, so the loop would
        // stop and accept it without the test that follows.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (end != std::string_view::npos && text.empty())
            return false; // a trailing ';'
        const size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view key = part.substr(0, equals), value = part.substr(equals + 1);
        if (Same(key, "FREQ") && !haveFreq) {
            haveFreq = true;
            if (Same(value, "DAILY"))
                rule.Freq = TRepeatFreq::Daily;
            else if (Same(value, "WEEKLY"))
                rule.Freq = TRepeatFreq::Weekly;
            else if (Same(value, "MONTHLY"))
                rule.Freq = TRepeatFreq::Monthly;
            else if (Same(value, "YEARLY"))
                rule.Freq = TRepeatFreq::Yearly;
            else
                return false;
        } else if (Same(key, "INTERVAL") && !haveInterval) {
            haveInterval = true;
            if (!ParseInterval(value, rule.Interval))
                return false;
        } else if (Same(key, "BYDAY") && !haveDays) {
            haveDays = true;
            if (!ParseDays(value, rule.Days))
                return false;
        } else if (Same(key, "X-FROM") && !haveFrom) {
            haveFrom = true;
            if (Same(value, "DONE"))
                rule.FromDone = true;
            else if (!Same(value, "DUE"))
                return false;
        } else {
            return false;
        }
    }
    // BYDAY can only be judged here, since FREQ may come after it.
    return haveFreq && (!haveDays || rule.Freq == TRepeatFreq::Weekly);
}

namespace {

// The days set in `days` (bit 0 Sunday), Monday first as a week is read.
void AppendDays(std::string& text, unsigned days, const char* const* names, const char* separator) {
    bool first = true;
    for (int k = 0; k < 7; ++k) {
        // Maps k = 0..6 to Monday..Sunday: 0 gives bit 1, 6 gives (6 + 1) % 7 = bit 0.
        const int day = (k + 1) % 7;
        if (!(days & (1u << day)))
            continue;
        if (!first)
            text += separator;
        text += names[day];
        first = false;
    }
}

} // namespace

std::string FormatRepeatRule(const TRepeatRule& rule) {
    // Indexed by the value of TRepeatFreq, so the order must follow the enum.
    static const char* const Freqs[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
    std::string text = "FREQ=";
    text += Freqs[static_cast<int>(rule.Freq)];
    if (rule.Interval != 1)
        text += ";INTERVAL=" + std::to_string(rule.Interval);
    // Days on a rule that is not weekly are left out, because ParseRepeatRule refuses BYDAY there.
    if (rule.Freq == TRepeatFreq::Weekly && rule.Days != 0) {
        text += ";BYDAY=";
        AppendDays(text, rule.Days, DayCodes, ",");
    }
    if (rule.FromDone)
        text += ";X-FROM=DONE";
    return text;
}

double NextDeadline(double deadline, const TRepeatRule& rule, double now) {
    TDateTimeParts time, from;
    // `time` supplies the time of day and `from` the date to count from; they differ only for
    // rules counted from done.
    if (!DecodeDateTime(deadline, time) || !DecodeDateTime(rule.FromDone ? now : deadline, from))
        return NoDate;
    const double day = EncodeDate(from.Year, from.Month, from.Day);
    switch (rule.Freq) {
    case TRepeatFreq::Daily:
        return AtTimeOf(day + rule.Interval, time);
    case TRepeatFreq::Weekly: {
        // Without the mask, a value with only higher bits set would pass the test for 0 and then
        // match no day, so the loop below would not end.
        const unsigned days = rule.Days & 0x7Fu;
        if (days == 0)
            return AtTimeOf(day + 7.0 * rule.Interval, time);
        // Weeks start on Monday; the rule's weeks are every Interval-th from
        // the week of the day counted from. The next of them holds a listed day.
        const double monday = day - (from.DayOfWeek + 6) % 7;
        // With Monday and Thursday listed and an interval of 2, a Wednesday leads to the next day.
        // A Thursday finds nothing later in its own week, so the search jumps 14 days and takes
        // that Monday, 11 days on. As at least one day is listed, the second week tried always has
        // a match.
        for (double week = monday;; week += 7.0 * rule.Interval)
            for (int k = 0; k < 7; ++k)
                if ((days & (1u << ((k + 1) % 7))) && week + k > day)
                    return AtTimeOf(week + k, time);
    }
    case TRepeatFreq::Monthly:
        return AddMonths(from, rule.Interval, time);
    case TRepeatFreq::Yearly:
        break;
    }
    return AddMonths(from, 12 * rule.Interval, time);
}

// `rule` is written only when the result is Rule; for None and Custom the caller's value stays as
// it was.
TRepeatKind RepeatKindOf(const TToDoItem& item, TRepeatRule* rule) {
    if (item.Rec.empty() || !item.HasDeadline)
        return TRepeatKind::None;
    TRepeatRule parsed;
    if (!ParseRepeatRule(item.Rec, parsed))
        return TRepeatKind::Custom;
    if (rule)
        *rule = parsed;
    return TRepeatKind::Rule;
}

std::string RepeatRuleText(const TRepeatRule& rule, double deadline) {
    std::string text = "every ";
    if (rule.Interval != 1)
        text += std::to_string(rule.Interval) + " ";
    text += UnitName(rule.Freq, rule.Interval != 1);
    TDateTimeParts parts;
    const bool known = DecodeDateTime(deadline, parts);
    // A rule for Thursday alone with a Thursday deadline reads "every week"; if the deadline
    // cannot be decoded, the days are listed.
    if (rule.Freq == TRepeatFreq::Weekly && rule.Days != 0 &&
        !(known && rule.Days == 1u << parts.DayOfWeek)) {
        text += " on ";
        AppendDays(text, rule.Days, DayNames, ", ");
    }
    if (rule.FromDone)
        text += " from when it is done";
    return text;
}

std::string RepeatLine(const TToDoItem& item) {
    TRepeatRule rule;
    switch (RepeatKindOf(item, &rule)) {
    case TRepeatKind::None:
        return "Repeats: never";
    case TRepeatKind::Custom:
        return "Repeats (custom)";
    case TRepeatKind::Rule:
        break;
    }
    return "Repeats: " + RepeatRuleText(rule, item.Deadline);
}

std::unique_ptr<TToDoItem> MakeNextOccurrence(TToDoItem& item, double now, int id,
                                              std::string uid) {
    TRepeatRule rule;
    if (RepeatKindOf(item, &rule) != TRepeatKind::Rule)
        return nullptr;
    const double deadline = NextDeadline(item.Deadline, rule, now);
    if (std::isnan(deadline))
        return nullptr;
    auto next = std::make_unique<TToDoItem>();
    next->ID = id;
    next->Uid = std::move(uid);
    next->Title = item.Title;
    next->CategoryID = item.CategoryID;
    next->Priority = item.Priority;
    next->Highlight = item.Highlight;
    next->Expanded = item.Expanded;
    next->Rec = item.Rec;
    next->Rem = item.Rem;
    next->Progress = 0;
    next->HasDeadline = true;
    next->Deadline = deadline;
    next->Created = now;
    next->Edited = now;
    // Comes last, when `next` holds its copy and no null return can follow. A second call for the
    // same item then finds no rule and returns null.
    item.Rec.clear();
    return next;
}
