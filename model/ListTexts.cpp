/*
 * Builds the texts shown for an item and the day arithmetic behind them. BuildItemLines asks the
 * settings which field stands at each position and gets its value through FieldText, which passes
 * deadline, due days and category on to the functions of their own. The due text and the automatic
 * highlighting share DaysUntilDue, so they agree on what a day is. Settings, categories, clock and
 * date format all come in through the context.
 */
#include "model/ListTexts.h"
#include "model/RepeatRules.h"

#include <cmath>
#include <cstdio>

namespace {

// Far beyond any calendar date, and small enough that a difference of two
// fits an int.
constexpr double DayLimit = 1e9;

double WholeDays(double value) {
    // Must come first: NaN fails both comparisons below and would reach the conversion to int,
    // which is undefined for it. Infinities are caught by the limits.
    if (std::isnan(value))
        return 0;
    double days = std::trunc(value);
    return days < -DayLimit ? -DayLimit : days > DayLimit ? DayLimit : days;
}

std::string FieldText(TItemField field, const TToDoItem& item, const TItemTextContext& context) {
    switch (field) {
    case ifDeadline:
        return DeadlineText(item, context);
    case ifDueDays:
        return DueText(item, context);
    case ifCategory:
        return CategoryText(item, context);
    case ifCreation:
        return context.FormatDate(item.Created);
    case ifEdition:
        return context.FormatDate(item.Edited);
    case ifRepeat:
        break; // a line of its own form
    }
    return {};
}

const char* const NoDeadline = "No specific deadline";

} // namespace

// Dates are cut to whole days before subtracting. At 23:00, a deadline at 01:00 the next morning
// is 1 day away, though just two hours remain. The largest difference, 2,000,000,000, still fits a
// 32-bit int.
int DaysUntilDue(double deadline, double now) {
    return static_cast<int>(WholeDays(deadline) - WholeDays(now));
}

int DaysUntilDue(const TToDoItem& item, const TItemTextContext& context) {
    return DaysUntilDue(item.Deadline, context.Clock.Now());
}

std::string DeadlineText(const TToDoItem& item, const TItemTextContext& context) {
    if (!item.HasDeadline)
        return NoDeadline;
    return context.FormatDate(item.Deadline);
}

std::string DueText(const TToDoItem& item, const TItemTextContext& context) {
    if (!item.HasDeadline)
        return NoDeadline;
    int days = DaysUntilDue(item, context);
    if (days == 0)
        return "Today";
    if (days == 1)
        return "Tomorrow";
    char buffer[40];
    // Today and tomorrow are dealt with above, so the other branch sees negative counts alone and
    // -days is positive. The limits of WholeDays keep the negation from overflowing and the text
    // well within the buffer.
    if (days > 1)
        std::snprintf(buffer, sizeof buffer, "In %d days", days);
    else
        std::snprintf(buffer, sizeof buffer, "Overdue %d days", -days);
    return buffer;
}

std::string CategoryText(const TToDoItem& item, const TItemTextContext& context) {
    std::string path = context.Categories.CategoryPath(item.CategoryID);
    return path.empty() ? std::string("None") : path;
}

void BuildItemLines(const TToDoItem& item, std::vector<std::string>& lines,
                    const TItemTextContext& context) {
    lines.clear();
    for (int position = 0; position < ItemFieldCount; ++position) {
        bool shown = false;
        TItemField field = context.Settings.FieldAtPosition(position, shown);
        if (!shown)
            continue;
        // RepeatLine delivers the complete line, so no caption is put before it, and FieldText has
        // no value for this field.
        if (field == ifRepeat) {
            lines.push_back(RepeatLine(item));
            continue;
        }
        std::string line = TSettings::FieldCaption(field);
        line += ": ";
        line += FieldText(field, item, context);
        lines.push_back(std::move(line));
    }
}

// Must count by the same rule as BuildItemLines, one line per shown field whatever its value, the
// repeat line included.
int ItemLineCount(const TSettings& settings) {
    int count = 0;
    for (int position = 0; position < ItemFieldCount; ++position) {
        bool shown = false;
        settings.FieldAtPosition(position, shown);
        count += shown ? 1 : 0;
    }
    return count;
}

bool IsItemHighlighted(const TToDoItem& item, const TItemTextContext& context) {
    if (item.Highlight)
        return true;
    // With DueDays at 3, an item due in 3 days is highlighted and one due in 4 is not; negative
    // counts pass whenever DueDays is 0 or more.
    return context.Settings.AutoHighlight && item.HasDeadline &&
           DaysUntilDue(item, context) <= context.Settings.DueDays;
}

std::string ShownTitle(std::string_view title) {
    if (title.size() <= ShownTitleLimit)
        return std::string(title); // no more characters than bytes
    // Counts characters, not bytes: a title of 2000 two-byte characters exceeds the limit in bytes
    // and still comes back whole. The count is compared before it is raised, so the match falls on
    // the first byte of character 3001, and cutting there splits no character.
    std::size_t characters = 0;
    for (std::size_t at = 0; at < title.size(); ++at) {
        // Each character starts with a byte that is no UTF-8 continuation byte.
        if ((static_cast<unsigned char>(title[at]) & 0xC0) != 0x80 &&
            characters++ == ShownTitleLimit)
            return std::string(title.substr(0, at)) + "\xE2\x80\xA6";
    }
    return std::string(title);
}
