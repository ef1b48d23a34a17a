/*
 * Turns a date-time number into text by walking a pattern once from left to right. FormatDateTime
 * decodes the value, and TFormatter appends each piece to one shared output string. A specifier
 * that names a locale format makes Append call itself one level deeper; the last letter and the
 * 12-hour state are local to each call, so a nested format neither sees nor changes those of the
 * outer pattern.
 */
#include "data/DateFormat.h"

#include "data/DateTime.h"

#include <cstdio>

// A field added to the struct must be added here too, or a difference in it goes unseen.
bool TDateLocaleData::operator==(const TDateLocaleData& o) const {
    return ShortMonthNames == o.ShortMonthNames && LongMonthNames == o.LongMonthNames &&
           ShortDayNames == o.ShortDayNames && LongDayNames == o.LongDayNames &&
           DateSeparator == o.DateSeparator && TimeSeparator == o.TimeSeparator &&
           ShortDateFormat == o.ShortDateFormat && LongDateFormat == o.LongDateFormat &&
           ShortTimeFormat == o.ShortTimeFormat && LongTimeFormat == o.LongTimeFormat &&
           TimeAMString == o.TimeAMString && TimePMString == o.TimePMString;
}

namespace {

// The pattern itself is level 0; the locale formats it names are level 1 and
// are not expanded again.
constexpr int MaxLevel = 1;

// ASCII only, whatever the C locale: the bytes of a UTF-8 character are no letters and are copied
// one by one.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `text` at `pos` starts with `word` (upper case), ignoring case.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    // `pos` must not exceed the size, as the unsigned subtraction would wrap round.
    if (text.size() - pos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (Upper(text[pos + i]) != word[i])
            return false;
    return true;
}

bool IsMarkerAt(std::string_view text, size_t pos) {
    return StartsWithNoCase(text, pos, "AM/PM") || StartsWithNoCase(text, pos, "A/P") ||
           StartsWithNoCase(text, pos, "AMPM");
}

class TFormatter {
public:
    // Holds references only, so the parts, the locale and the output must outlive the formatter.
    TFormatter(const TDateTimeParts& parts, const TDateLocaleData& locale, std::string& out)
        : P(parts), L(locale), Out(out) {}

    void Append(std::string_view format, int level);

private:
    // `digits` is a minimum filled with zeros, never a cut: 7 with two digits gives "07", 12 with
    // one digit gives "12".
    void AppendNumber(int value, int digits) {
        char buffer[16];
        int n = std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
        if (n > 0)
            Out.append(buffer, static_cast<size_t>(n));
    }
    // Milliseconds are left out, so half a second past midnight still counts and "c" shows no
    // time.
    bool IsMidnight() const { return P.Hour == 0 && P.Minute == 0 && P.Second == 0; }

    const TDateTimeParts& P;
    const TDateLocaleData& L;
    std::string& Out;
};

// Whether the hour run that ends at `pos` is a 12-hour hour: the first
// unquoted "a" after it, before any further unquoted "h", begins a marker.
bool MarkerFollows(std::string_view format, size_t pos) {
    char quote = 0;
    for (; pos < format.size(); ++pos) {
        char c = format[pos];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == 'a' || c == 'A') {
            // The first unquoted "a" decides, even when a marker comes later: "h ampm" gives true,
            // "h aaa ampm" false.
            return IsMarkerAt(format, pos);
        } else if (c == 'h' || c == 'H') {
            return false;
        }
    }
    return false;
}

void TFormatter::Append(std::string_view format, int level) {
    // A "t" inside the locale's long time format would reach level 2 and adds no text, which ends
    // a format that names itself.
    if (level > MaxLevel)
        return;
    char lastLetter = ' ';
    bool twelveHour = false;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        const char starter = format[i];
        const size_t start = i++;
        char token = Upper(starter);
        if (IsAsciiLetter(starter)) {
            // In "h:mm m" the first run becomes minutes and is remembered as N, so the second is
            // the month. Any letter between counts, as in "h e mm", where mm is the month; quoted
            // text does not, since its letters are skipped as a whole.
            if (token == 'M' && lastLetter == 'H')
                token = 'N';
            lastLetter = token;
        }
        // A run of the same letter, in either case, is one specifier.
        auto runLength = [&]() {
            while (i < n && Upper(format[i]) == Upper(starter))
                ++i;
            return static_cast<int>(i - start);
        };
        switch (token) {
        case 'Y': {
            int count = runLength();
            // Even a single y gives two digits: 2005 becomes "05".
            if (count <= 2)
                AppendNumber(P.Year % 100, 2);
            else
                AppendNumber(P.Year, 4);
            break;
        }
        case 'M': {
            int count = runLength();
            // The run length serves as the digit count, so March is "3" for m and "03" for mm.
            // Months count from 1, hence the minus one for the name arrays.
            if (count <= 2)
                AppendNumber(P.Month, count);
            else if (count == 3)
                Out += L.ShortMonthNames[static_cast<size_t>(P.Month - 1)];
            else
                Out += L.LongMonthNames[static_cast<size_t>(P.Month - 1)];
            break;
        }
        case 'D': {
            int count = runLength();
            // DayOfWeek indexes the names directly, so it has to be 0 for Sunday.
            if (count <= 2)
                AppendNumber(P.Day, count);
            else if (count == 3)
                Out += L.ShortDayNames[static_cast<size_t>(P.DayOfWeek)];
            else if (count == 4)
                Out += L.LongDayNames[static_cast<size_t>(P.DayOfWeek)];
            else if (count == 5)
                Append(L.ShortDateFormat, level + 1);
            else
                Append(L.LongDateFormat, level + 1);
            break;
        }
        case 'H': {
            int count = runLength();
            // `i` is already past the hour run, so the search starts behind it. Once set, the flag
            // holds for all later hours of this format.
            if (!twelveHour && MarkerFollows(format, i))
                twelveHour = true;
            int hour = P.Hour;
            if (twelveHour) {
                // Hour 0 becomes 12 and 15 becomes 3, while 12 stays as it is.
                if (hour == 0)
                    hour = 12;
                else if (hour > 12)
                    hour -= 12;
            }
            AppendNumber(hour, count > 2 ? 2 : count);
            break;
        }
        case 'N': {
            int count = runLength();
            AppendNumber(P.Minute, count > 2 ? 2 : count);
            break;
        }
        case 'S': {
            int count = runLength();
            AppendNumber(P.Second, count > 2 ? 2 : count);
            break;
        }
        case 'Z': {
            int count = runLength();
            // Not a fraction: 5 ms is "5" for z and "005" for zzz, and 250 ms is "250" for each.
            AppendNumber(P.Millisecond, count > 3 ? 3 : count);
            break;
        }
        case 'T': {
            int count = runLength();
            Append(count == 1 ? L.ShortTimeFormat : L.LongTimeFormat, level + 1);
            break;
        }
        case 'C':
            // Called only to step over the run, so "ccc" gives the same as "c".
            runLength();
            Append(L.ShortDateFormat, level + 1);
            if (!IsMidnight()) {
                Out += ' ';
                Append(L.LongTimeFormat, level + 1);
            }
            break;
        case 'A':
            if (StartsWithNoCase(format, start, "AM/PM")) {
                // Copied from the pattern to keep its case: at 15:00 "am/pm" gives "pm", taken
                // three characters on.
                Out.append(format.substr(P.Hour >= 12 ? start + 3 : start, 2));
                i = start + 5;
                // Needed for an hour after the marker, which the look ahead cannot find: "ampm h"
                // at 15:00 gives "PM 3" with the default texts.
                twelveHour = true;
            } else if (StartsWithNoCase(format, start, "A/P")) {
                Out.append(format.substr(P.Hour >= 12 ? start + 2 : start, 1));
                i = start + 3;
                twelveHour = true;
            } else if (StartsWithNoCase(format, start, "AMPM")) {
                Out += P.Hour < 12 ? L.TimeAMString : L.TimePMString;
                i = start + 4;
                twelveHour = true;
            } else if (StartsWithNoCase(format, start, "AAAA")) {
                Out += L.LongDayNames[static_cast<size_t>(P.DayOfWeek)];
                i = start + 4;
            } else if (StartsWithNoCase(format, start, "AAA")) {
                Out += L.ShortDayNames[static_cast<size_t>(P.DayOfWeek)];
                i = start + 3;
            } else {
                // Only this one letter is copied. An unquoted "at" gives "a" and then the short
                // time, so such words need quotes.
                Out += starter;
            }
            break;
        case '/':
            Out += L.DateSeparator;
            break;
        case ':':
            Out += L.TimeSeparator;
            break;
        case '\'':
        case '"': {
            // Only the same kind of quote closes, so an apostrophe can stand inside double quotes.
            // An empty pair adds nothing.
            size_t close = format.find(starter, i);
            if (close == std::string_view::npos)
                close = n; // an unclosed quote: the rest is text
            Out.append(format.substr(i, close - i));
            i = close < n ? close + 1 : n;
            break;
        }
        default:
            Out += starter;
            break;
        }
    }
}

} // namespace

std::string FormatDateTime(std::string_view pattern, double value, const TDateLocaleData& locale) {
    std::string out;
    TDateTimeParts parts;
    // Checked before any formatting, because the name arrays are indexed with the decoded month
    // and weekday.
    if (!DecodeDateTime(value, parts))
        return out;
    TFormatter formatter(parts, locale, out);
    formatter.Append(pattern.empty() ? std::string_view("c") : pattern, 0);
    return out;
}
