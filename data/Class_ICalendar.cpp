/*
 * Turns a to-do list into iCalendar text and such text back into to-dos, with libical doing the
 * syntax and the component tree. Writing makes one VTODO at a time and joins their texts inside
 * the frame of an empty calendar; its local times go to UTC through one cache of hours kept for
 * the whole export. Reading parses the text into a single tree, checks its to-dos for errors first
 * and converts them only afterwards, so a broken file gives an error and no partial list. What
 * plain iCalendar has no place for travels in X-TICKWELL properties that both directions know.
 */
#include "data/Class_ICalendar.h"

#include "data/DateTime.h"
#include "data/Uid.h"

#include <libical/ical.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

// Freeing a component frees everything inside it, so only a root or a component without a parent
// may be held this way. The component pointers that the read functions pass around are borrowed
// from such a root.
struct TComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

// For the strings of libical's calls ending in _r, which belong to the caller and must go back
// through libical's own free function.
struct TBufferFree {
    void operator()(char* s) const { icalmemory_free_buffer(s); }
};
using TBuffer = std::unique_ptr<char, TBufferFree>;

// libical may be built to abort on its own errors; a file must never do that.
void KeepLibicalErrorsQuiet() {
    // The switch holds for the library as a whole, so both the writer and the reader set it before
    // their first other libical call.
    icalerror_set_errors_are_fatal(0);
}

// ASCII letters only and independent of the locale: the bytes of UTF-8 characters pass through
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameNoCase(text.substr(0, prefix.size()), prefix);
}

// CATEGORIES separates its values with commas, which libical does not
// escape inside a value.
std::string CategoryValue(std::string text) {
    for (char& c : text)
        if (c == ',')
            c = ' ';
    return text;
}

// A title's line breaks as the one LF that iCalendar text escapes.
std::string CalendarText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one break and a lone CR as one too: "a", CR LF, "b", CR, "c" becomes
        // three lines, not four.
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Local date-times to UTC for a whole file. mktime reads the zone again on
// every call, which would cost more than the rest of an export; the zone's
// offset changes only on the hour, so one conversion per local hour serves
// every time within it.
class TUtcTimes {
public:
    // Returns false, and leaves `time` alone, when the value is no date or its hour has no Unix
    // time. A failed hour is not cached, so it is tried again next time.
    bool Convert(double local, icaltimetype& time) {
        TDateTimeParts parts;
        if (!DecodeDateTime(local, parts))
            return false;
        const double hourValue = EncodeDateTime(parts.Year, parts.Month, parts.Day, parts.Hour, 0);
        // The value counts days, so times 24 it counts hours, but a fraction such as 10/24 is not
        // exact in a double. Adding 0.5 before the floor rounds to the nearest hour: 1080009.9999
        // gives key 1080010, where a plain floor would give the hour before.
        const long long key = static_cast<long long>(std::floor(hourValue * 24 + 0.5));
        auto found = FHours.find(key);
        if (found == FHours.end()) {
            std::time_t start = 0;
            if (!DateTimeToUnix(hourValue, start))
                return false;
            found = FHours.emplace(key, start).first;
        }
        // The cache holds the start of the hour; minutes and seconds are added on top. 14:35:20 is
        // the cached 14:00 plus 35 * 60 + 20 = 2120 seconds.
        const std::time_t seconds = found->second + parts.Minute * 60 + parts.Second;
        time = icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
        return true;
    }

private:
    std::unordered_map<long long, std::time_t> FHours;
};

// `make` is the libical constructor of the wanted property, so one function serves DTSTAMP, DUE
// and the others. A time that cannot be converted leaves the property out instead of writing a
// wrong one.
void AddUtc(icalcomponent* todo, icalproperty* (*make)(icaltimetype), double local,
            TUtcTimes& times) {
    icaltimetype time;
    if (times.Convert(local, time))
        icalcomponent_add_property(todo, make(time));
}

void AddX(icalcomponent* todo, const char* name, const char* value) {
    icalproperty* property = icalproperty_new_x(value);
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(todo, property);
}

// The rule goes out as RRULE, our X-FROM part as X-TICKWELL-FROM beside it.
void AddRepeatRule(icalcomponent* todo, std::string_view rule) {
    std::string rrule, from;
    while (!rule.empty()) {
        // Splits at semicolons and takes X-FROM out wherever it stands, since it is no part of a
        // standard rule: "FREQ=DAILY;X-FROM=done" gives the rule "FREQ=DAILY" and the separate
        // value "DONE".
        const size_t end = rule.find(';');
        const std::string_view part = rule.substr(0, end);
        rule = end == std::string_view::npos ? std::string_view{} : rule.substr(end + 1);
        if (StartsNoCase(part, "X-FROM=")) {
            from = part.substr(7);
            continue;
        }
        if (!rrule.empty())
            rrule += ';';
        rrule += part;
    }
    // Parsing the rule checks it as well: one that libical cannot read comes back without a
    // frequency, and then neither RRULE nor X-TICKWELL-FROM is written. The error state is cleared
    // so that the failure does not linger in the library.
    const icalrecurrencetype parsed = icalrecurrencetype_from_string(rrule.c_str());
    icalerror_clear_errno();
    if (parsed.freq == ICAL_NO_RECURRENCE)
        return;
    icalcomponent_add_property(todo, icalproperty_new_rrule(parsed));
    if (!from.empty()) {
        for (char& c : from)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        AddX(todo, "X-TICKWELL-FROM", from.c_str());
    }
}

// The caller owns the returned component. `times` is shared by the to-dos of one export, which is
// what makes its cache pay off.
icalcomponent* MakeTodo(const TToDoItem& item, const TCategoryList& categories, TUtcTimes& times) {
    icalcomponent* todo = icalcomponent_new_vtodo();
    // The item is const, so a new UID is not stored back: an item without one gets a different UID
    // on each export, and an importer cannot match the two.
    const std::string uid = item.Uid.empty() ? NewUid() : item.Uid;
    icalcomponent_add_property(todo, icalproperty_new_uid(uid.c_str()));
    AddUtc(todo, icalproperty_new_dtstamp, item.Edited, times);
    AddUtc(todo, icalproperty_new_created, item.Created, times);
    AddUtc(todo, icalproperty_new_lastmodified, item.Edited, times);
    icalcomponent_add_property(todo, icalproperty_new_summary(CalendarText(item.Title).c_str()));
    // The category goes out by its own name and, when that differs, by its full path as a second
    // value. Commas within either were replaced by spaces first, so the one comma added here is
    // the only separator. An unknown CategoryID writes no CATEGORIES.
    if (const TCategoryItem* category = categories.FindCategory(item.CategoryID)) {
        std::string value = CategoryValue(category->Name);
        const std::string path = CategoryValue(categories.CategoryPath(item.CategoryID));
        if (path != value)
            value += ',' + path;
        if (!value.empty())
            icalcomponent_add_property(todo, icalproperty_new_categories(value.c_str()));
    }
    icalcomponent_add_property(todo, icalproperty_new_priority(CalendarPriority(item.Priority)));
    const int progress = item.Progress < 0 ? 0 : item.Progress > 100 ? 100 : item.Progress;
    icalcomponent_add_property(todo, icalproperty_new_percentcomplete(progress));
    // Only a finished item gets STATUS and COMPLETED, with the last edit as its completion time.
    // Below 100 the percentage alone tells the state, and ReadTodo takes it from there.
    if (progress == 100) {
        icalcomponent_add_property(todo, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        AddUtc(todo, icalproperty_new_completed, item.Edited, times);
    }
    if (item.HasDeadline)
        AddUtc(todo, icalproperty_new_due, item.Deadline, times);
    if (!item.Rec.empty())
        AddRepeatRule(todo, item.Rec);
    if (item.Highlight)
        AddX(todo, "X-TICKWELL-HIGHLIGHT", "1");
    return todo;
}

// Stands for a missing or unusable time. NaN is unequal even to itself, so callers must test with
// std::isnan and not with ==.
constexpr double NoDate = std::numeric_limits<double>::quiet_NaN();

// A to-do's time as a local date-time: zoned and UTC times by the zone's
// rules, floating ones as written, a date at 23:59 of that day.
double LocalValue(const icaltimetype& time) {
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return NoDate;
    if (time.is_date)
        return EncodeDateTime(time.year, time.month, time.day, 23, 59);
    if (time.zone) {
        return DateTimeFromUnix(icaltime_as_timet_with_zone(time, time.zone));
    }
    // A leap second is held back to the same minute: 23:59:60 becomes 23:59:59.
    return EncodeDateTime(time.year, time.month, time.day, time.hour, time.minute,
                          time.second > 59 ? 59 : time.second);
}

// A zone name as the system's zone files spell it ("America/New_York",
// "Etc/GMT+5"): libical opens the file of that name, so a TZID of the file
// must not name a path anywhere else (or a device that never ends).
bool IsZoneName(std::string_view name) {
    // With dots missing from the allowed characters below, ".." cannot occur, and a leading slash
    // is refused here, so an accepted name stays relative and below the folder it is looked up in.
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/' ||
        name.find("//") != std::string_view::npos)
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '+' || c == '-' || c == '/'))
            return false;
    return true;
}

double PropertyTime(icalcomponent* todo, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(todo, kind);
    if (!property)
        return NoDate;
    // A zone the file defines is used as defined; any other is looked up
    // among the system's zones only by a plain name, and read as local time
    // otherwise.
    if (icalparameter* zone = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        // This has to come before the time is fetched below, because that call resolves the TZID.
        // With the parameter removed the time counts as floating, and LocalValue takes its digits
        // as they are written.
        const char* tzid = icalparameter_get_tzid(zone);
        icalcomponent* calendar = icalcomponent_get_parent(todo);
        const bool defined = tzid && calendar && icalcomponent_get_timezone(calendar, tzid);
        if (!defined && !(tzid && IsZoneName(tzid)))
            icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
    }
    return LocalValue(icalproperty_get_datetime_with_component(property, todo));
}

std::string Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash gives way to the character after it, with n and N meaning a line break:
        // "a\,b" becomes "a,b". A backslash at the very end has nothing to escape and is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(" \t");
    // Text of blanks only gives an empty string, which ReadTodo then does not add as a category.
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The same foreign UID always gives the same uuid, so a second import of a
// file updates what the first added.
std::string UidFor(std::string_view uid) {
    std::string lower(uid);
    for (char& c : lower)
        c = Lower(c);
    // A UID that already is one of ours is kept apart from its case, so a file this program
    // exported finds its own items again.
    if (IsUid(lower))
        return lower;
    // Any other UID is hashed into two 64-bit halves. The extra shift on `low` makes the two run
    // differently. The hash takes the bytes as written, so UIDs that differ only in case give
    // different results. Changing a constant or a step here would give known UIDs new results, and
    // a repeated import would add its to-dos again.
    std::uint64_t high = 0xcbf29ce484222325ull, low = 0x84222325cbf29ce4ull;
    for (unsigned char c : uid) {
        high = (high ^ c) * 0x100000001b3ull;
        low = (low ^ c) * 0x100000001b3ull;
        low ^= low >> 29;
    }
    // Sets the fixed bits of a uuid: the 13th hex digit becomes 8, and the 17th becomes one of 8,
    // 9, a or b.
    high = (high & ~std::uint64_t{0xF000}) | 0x8000;                      // version 8
    low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{8} << 60); // variant 10
    static const char Hex[] = "0123456789abcdef";
    std::string out;
    // Takes four bits at a time from the top, 16 digits from each half, with dashes after digits
    // 8, 12, 16 and 20, which gives the usual 8-4-4-4-12 groups.
    for (int i = 0; i < 32; ++i) {
        const std::uint64_t word = i < 16 ? high : low;
        out += Hex[(word >> (60 - 4 * (i % 16))) & 0xF];
        if (i == 7 || i == 11 || i == 15 || i == 19)
            out += '-';
    }
    return out;
}

// Expects a to-do whose errors were already checked by ReadICalendar. `now` only fills in for
// creation and edit times that the file does not give.
TCalendarTodo ReadTodo(icalcomponent* todo, double now) {
    TCalendarTodo read;
    TToDoItem& item = read.Item;
    // The file knows categories by name only. The names go back in read.Categories, and finding
    // the matching IDs is left to the caller.
    item.CategoryID = -1;
    if (const char* uid = icalcomponent_get_uid(todo); uid && *uid)
        item.Uid = UidFor(uid);
    if (const char* summary = icalcomponent_get_summary(todo))
        item.Title = summary;
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_CATEGORIES_PROPERTY)) {
        const char* value = icalproperty_get_categories(p);
        std::string name = value ? Trimmed(Unescaped(value)) : std::string();
        if (!name.empty())
            read.Categories.push_back(std::move(name));
    }
    icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
    item.Priority = PriorityFromCalendar(priority ? icalproperty_get_priority(priority) : 0);
    icalproperty* percent = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    if (percent) {
        const int value = icalproperty_get_percentcomplete(percent);
        item.Progress = value < 0 ? 0 : value > 100 ? 100 : value;
    }
    // STATUS:COMPLETED wins over the percentage, while a COMPLETED date counts only when there is
    // no percentage. With PERCENT-COMPLETE:40, a COMPLETED date leaves 40 but the status makes it
    // 100.
    icalproperty* status = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY);
    if ((status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED) ||
        (!percent && icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY)))
        item.Progress = 100;
    const double due = PropertyTime(todo, ICAL_DUE_PROPERTY);
    if (!std::isnan(due)) {
        item.Deadline = due;
        item.HasDeadline = true;
    }
    const double stamp = PropertyTime(todo, ICAL_DTSTAMP_PROPERTY);
    const double created = PropertyTime(todo, ICAL_CREATED_PROPERTY);
    const double modified = PropertyTime(todo, ICAL_LASTMODIFIED_PROPERTY);
    // Each time falls back from its own property to DTSTAMP and then to `now`.
    item.Created = !std::isnan(created) ? created : !std::isnan(stamp) ? stamp : now;
    item.Edited = !std::isnan(modified) ? modified : !std::isnan(stamp) ? stamp : now;
    std::string from;
    // Runs before the rule is read, since the X-TICKWELL-FROM value found here is appended to it
    // below.
    for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (!name || !value)
            continue;
        if (SameNoCase(name, "X-TICKWELL-HIGHLIGHT"))
            item.Highlight = std::string_view(value) == "1";
        else if (SameNoCase(name, "X-TICKWELL-FROM"))
            from = value;
    }
    if (icalproperty* rrule = icalcomponent_get_first_property(todo, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(rrule);
        if (rule.freq != ICAL_NO_RECURRENCE) {
            // The rule is stored as libical formats it, not as the file spelled it. Only DONE or
            // DUE is joined on as X-FROM; any other value is dropped, so text from a file cannot
            // add parts of its own to the rule.
            const TBuffer text(icalrecurrencetype_as_string_r(&rule));
            if (text) {
                item.Rec = text.get();
                if (SameNoCase(from, "DONE") || SameNoCase(from, "DUE"))
                    item.Rec += ";X-FROM=" + from;
            }
        }
    }
    return read;
}

// An empty property ("DESCRIPTION:") is only absent, as calendar programs
// often write them; any other error makes the to-do unreadable.
bool IsHarmless(const char* error) {
    // A null error is not harmless; FirstError then reports it with its general wording.
    return error && std::string_view(error).rfind("No value for ", 0) == 0;
}

// The first error libical noted in `component` or inside it; empty for none.
std::string FirstError(icalcomponent* component) {
    // The component's own errors come before those of the components inside it, such as an alarm
    // in a to-do. The recursion moves the position kept in each inner component and leaves this
    // one's alone.
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
        const char* text = icalproperty_get_xlicerror(p);
        if (!IsHarmless(text))
            return text && *text ? text : "a value that cannot be read";
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
        std::string text = FirstError(inner);
        if (!text.empty())
            return text;
    }
    return {};
}

} // namespace

// Maps 0..100, high meaning urgent, onto iCalendar's 9..1, where 1 is the most urgent. The 50
// rounds to nearest: 100 gives 1, 50 gives 1 + 450 / 100 = 5, and 0 gives 1 + 850 / 100 = 9.
int CalendarPriority(int priority) {
    if (priority < 0)
        priority = 0;
    if (priority > 100)
        priority = 100;
    return 1 + (8 * (100 - priority) + 50) / 100;
}

// The reverse of CalendarPriority: 1 gives 100, 5 gives 404 / 8 = 50, 9 gives 0. Each value from 1
// to 9 survives the way there and back, but a priority between the steps does not: 60 is written
// as 4 and read as 63. Zero, which iCalendar uses for undefined, and anything out of range become
// the middle, 50.
int PriorityFromCalendar(int value) {
    if (value < 1 || value > 9)
        return 50;
    return (100 * (9 - value) + 4) / 8;
}

std::string WriteICalendar(const TToDoList& items, const TCategoryList& categories) {
    KeepLibicalErrorsQuiet();
    TComponent calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Tickwell//Tickwell//EN"));
    // `outer` only points into this buffer, so `frame` has to live until the closing line is
    // appended at the end.
    const TBuffer frame(icalcomponent_as_ical_string_r(calendar.get()));
    const std::string_view outer = frame ? frame.get() : "";
    const size_t end = outer.rfind("END:VCALENDAR");
    // Also catches a failed formatting, where `outer` is empty; the caller then gets an empty
    // string and not half a calendar.
    if (end == std::string_view::npos)
        return {};
    // Each to-do is made, written and freed in turn, and its text goes inside
    // the calendar's: one tree of ten thousand to-dos would cost most of the
    // time in the allocator.
    std::string text(outer.substr(0, end));
    TUtcTimes times;
    for (int i = 0; i < items.Count(); ++i) {
        const TComponent todo(MakeTodo(*items.ItemAt(i), categories, times));
        const TBuffer part(icalcomponent_as_ical_string_r(todo.get()));
        if (part)
            text += part.get();
    }
    text += outer.substr(end);
    return text;
}

TCalendarReadResult ReadICalendar(std::string_view text, double now) {
    KeepLibicalErrorsQuiet();
    TCalendarReadResult result;
    std::string_view start = text;
    // A byte order mark and blanks may precede the calendar. Text that then does not begin with
    // BEGIN:VCALENDAR returns with the result as constructed, which keeps "not a calendar" apart
    // from "a broken one".
    if (start.substr(0, 3) == "\xEF\xBB\xBF")
        start.remove_prefix(3);
    while (!start.empty() && (start.front() == ' ' || start.front() == '\t' ||
                              start.front() == '\r' || start.front() == '\n'))
        start.remove_prefix(1);
    if (!StartsNoCase(start, "BEGIN:VCALENDAR"))
        return result;
    // Set ahead of the checks, so each early return below reports Broken; only the last step
    // changes it to Read.
    result.Status = TCalendarRead::Broken;
    // The parser takes a C string and would stop at the NUL, silently losing the to-dos behind it.
    if (start.find('\0') != std::string_view::npos) {
        result.Error = "it holds a NUL byte";
        return result;
    }
    // A string_view need not end in a NUL, which the parser relies on.
    const std::string copy(start);
    TComponent root(icalparser_parse_string(copy.c_str()));
    icalerror_clear_errno();
    if (!root) {
        result.Error = "it does not parse as iCalendar (is it cut short?)";
        return result;
    }
    std::vector<icalcomponent*> calendars;
    // A text with one calendar parses to that calendar itself; with several components side by
    // side libical wraps them in an XROOT, and then each of them has to be a VCALENDAR.
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) != ICAL_VCALENDAR_COMPONENT) {
                result.Error = "it holds a component outside its VCALENDAR";
                return result;
            }
            calendars.push_back(c);
        }
    } else {
        result.Error = "it holds no VCALENDAR";
        return result;
    }
    // These pointers are borrowed from `root`, which must stay alive until the last to-do is read.
    // Gathering them first lets an error in the last to-do stop the import before any is
    // converted.
    std::vector<icalcomponent*> todos;
    for (icalcomponent* calendar : calendars)
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            // Time zones are not counted as skipped, because PropertyTime uses them for the
            // to-dos' times. Events, journals and the like are counted.
            const icalcomponent_kind kind = icalcomponent_isa(c);
            if (kind == ICAL_VTIMEZONE_COMPONENT)
                continue;
            if (kind != ICAL_VTODO_COMPONENT) {
                ++result.Skipped;
                continue;
            }
            // An empty text from FirstError means that the errors were only properties without a
            // value; such a to-do is still read.
            if (icalcomponent_count_errors(c) > 0) {
                result.Error = FirstError(c);
                if (!result.Error.empty())
                    return result;
            }
            todos.push_back(c);
        }
    result.Todos.reserve(todos.size());
    for (icalcomponent* todo : todos)
        result.Todos.push_back(ReadTodo(todo, now));
    result.Status = TCalendarRead::Read;
    return result;
}
