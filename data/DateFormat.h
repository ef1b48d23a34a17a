#pragma once

#include <array>
#include <string>
#include <string_view>

// The locale's date and time texts. The formats are written in the pattern
// language of FormatDateTime. Defaults: English (United States).
struct TDateLocaleData {
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
    // Sunday first.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string ShortDateFormat = "m/d/yy";
    std::string LongDateFormat = "dddd, mmmm d, yyyy";
    std::string ShortTimeFormat = "h:nn ampm";
    std::string LongTimeFormat = "h:nn:ss ampm";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";

    bool operator==(const TDateLocaleData& o) const;
    bool operator!=(const TDateLocaleData& o) const { return !(*this == o); }
};

// A date-time value (see DateTime.h) as text by `pattern`, read left to right;
// letters in either case, a run of one letter is one specifier:
//   d dd            day of the month, without / with a leading zero
//   ddd dddd        short / long day name (aaa aaaa too)
//   ddddd dddddd    the locale's short / long date format
//   m mm            month number; right after an hour (the nearest letter
//                   before it outside quotes is h) the minutes instead
//   mmm mmmm        short / long month name
//   y yy, yyy+      two-digit / four-digit year
//   h hh            hour; 1..12 after an am/pm, a/p or ampm marker, or when
//                   the first unquoted a after the hour (before another h)
//                   begins one
//   n nn, s ss      minute, second; z zz zzz milliseconds (1, 2, 3 digits)
//   t, tt           the locale's short / long time format
//   c               short date, a blank and the long time; no time at 00:00:00
//   am/pm a/p       the half of the marker as written, by the hour
//   ampm            the locale's morning or afternoon text
//   / :             the locale's date / time separator
//   '..' ".."       the text itself; an unclosed quote runs to the end
// Anything else is copied (e and g, era specifiers elsewhere, included). An
// empty pattern means "c". Locale formats are expanded one level deep only,
// so a locale format that names itself ends there. A value outside the
// calendar (NaN, infinite, beyond year 1..9999) gives an empty text.
std::string FormatDateTime(std::string_view pattern, double value, const TDateLocaleData& locale);
