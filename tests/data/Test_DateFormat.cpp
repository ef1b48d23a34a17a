/*
 * Checks the text FormatDateTime makes from a pattern, a day-count value and a locale. Most tests
 * are tables of pattern, value and expected text that ExpectAll runs through the formatter,
 * sharing four fixed moments and one default locale. They cover the specifiers first, then the
 * rules where the meaning of a letter depends on its neighbours, then quoting, changed locales and
 * values outside the calendar. A change to the locale's default names, separators or formats
 * therefore shows up in many tables at once.
 */
#include "data/DateFormat.h"
#include "data/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Nothing is set here: the expected English names, "/" and ":" separators and short and long
// formats are the defaults of TDateLocaleData.
const TDateLocaleData English;

// Tuesday 14 May 2024, afternoon; Tuesday 2 January 2024, morning, small numbers.
const double Afternoon = EncodeDateTime(2024, 5, 14, 15, 4, 5, 7);
const double Morning = EncodeDateTime(2024, 1, 2, 9, 8, 7, 60);
// Midnight and noon both read 12 on a twelve-hour clock, so the marker alone tells them apart.
// Midnight also has no time part, which matters to the "c" specifier.
const double Midnight = EncodeDateTime(2024, 5, 14, 0, 0, 0, 0);
const double Noon = EncodeDateTime(2024, 5, 14, 12, 0, 0, 0);

struct Case {
    const char* Pattern;
    double Value;
    const char* Expected;
};

// Works on a pointer range because the tables differ in length. A failing row does not stop the
// others, and the brackets in the message keep an empty pattern visible.
void ExpectAll(const Case* begin, const Case* end, const TDateLocaleData& locale) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(FormatDateTime(c->Pattern, c->Value, locale), c->Expected)
            << "pattern [" << c->Pattern << "] value " << c->Value;
}

} // namespace

// The length of a run picks the form, and a run longer than the longest form counts as that form:
// nine d read like six, six m like four. The letter a is different: "aaaaa" takes four for the day
// name and leaves the fifth as text, giving "Tuesdaya".
TEST(DateFormat, EverySpecifierInEnglish) {
    // In the last row -1.25 is one whole day before 30 December 1899 plus the size of its fraction
    // as time: 0.25 of a day is 06:00 on the 29th.
    const Case cases[] = {
        {"d", Morning, "2"},
        {"dd", Morning, "02"},
        {"d", Afternoon, "14"},
        {"ddd", Afternoon, "Tue"},
        {"dddd", Afternoon, "Tuesday"},
        {"ddddd", Afternoon, "5/14/24"},
        {"dddddd", Afternoon, "Tuesday, May 14, 2024"},
        {"ddddddddd", Afternoon, "Tuesday, May 14, 2024"},
        {"m", Morning, "1"},
        {"mm", Morning, "01"},
        {"mmm", Afternoon, "May"},
        {"mmmm", Morning, "January"},
        {"mmmmmm", Morning, "January"},
        {"y", Afternoon, "24"},
        {"yy", Afternoon, "24"},
        {"yyy", Afternoon, "2024"},
        {"yyyy", Afternoon, "2024"},
        {"yyyyyy", Afternoon, "2024"},
        {"yyyy yy", EncodeDate(5, 3, 7), "0005 05"},
        {"h", Morning, "9"},
        {"hh", Morning, "09"},
        {"hhh", Afternoon, "15"},
        {"n", Morning, "8"},
        {"nn", Morning, "08"},
        {"nnn", Afternoon, "04"},
        {"s", Morning, "7"},
        {"ss", Morning, "07"},
        {"sss", Afternoon, "05"},
        {"z", Afternoon, "7"},
        {"zz", Afternoon, "07"},
        {"zzz", Afternoon, "007"},
        {"zzzz", Afternoon, "007"},
        {"z", Morning, "60"},
        {"t", Afternoon, "3:04 PM"},
        {"tt", Afternoon, "3:04:05 PM"},
        {"tttt", Morning, "9:08:07 AM"},
        {"c", Afternoon, "5/14/24 3:04:05 PM"},
        {"cc", Morning, "1/2/24 9:08:07 AM"},
        {"aaa", Afternoon, "Tue"},
        {"aaaa", Afternoon, "Tuesday"},
        {"aaaaa", Afternoon, "Tuesdaya"},
        {"am/pm", Afternoon, "pm"},
        {"AM/PM", Morning, "AM"},
        {"Am/pM", Afternoon, "pM"},
        {"a/p", Afternoon, "p"},
        {"A/P", Morning, "A"},
        {"ampm", Afternoon, "PM"},
        {"AmPm", Morning, "AM"},
        {"/", Afternoon, "/"},
        {":", Afternoon, ":"},
        // Letters in either case; a run of one letter is one specifier.
        {"DD/MM/YYYY HH:NN:SS", Afternoon, "14/05/2024 15:04:05"},
        {"DdD", Afternoon, "Tue"},
        {"yyyy-mm-dd hh:nn", -1.25, "1899-12-29 06:00"},
    };
    ExpectAll(std::begin(cases), std::end(cases), English);
}

// What counts is the last specifier before the m run. In "hh dd mm" the day stands between, so mm
// is the month 05; in "hh:mm" the separator does not break the link and mm is 04. After an hour
// even three m are two-digit minutes, not "May".
TEST(DateFormat, MonthRunRightAfterAnHourMeansMinutes) {
    const Case cases[] = {
        {"hh:mm", Afternoon, "15:04"},
        {"h:m", Morning, "9:8"},
        {"hh:mm", Morning, "09:08"},
        {"h mmm", Afternoon, "15 04"},
        {"mm", Afternoon, "05"},
        {"hh dd mm", Afternoon, "15 14 05"},
        {"hh'x'mm", Afternoon, "15x04"},      // quoted letters do not count
        {"h am/pm mm", Afternoon, "3 pm 05"}, // the marker's letters do
        {"hh\"\"mm", Afternoon, "1504"},
    };
    ExpectAll(std::begin(cases), std::end(cases), English);
}

// An hour looks ahead for a marker to choose its clock. In "h h ampm" the first h meets another h
// before any marker and stays 15, while the second finds ampm and becomes 3. In "h aaa ampm" the
// first a begins a day name, so the search ends there and the hour stays 15.
TEST(DateFormat, TwelveHourClockWithEachMarker) {
    const Case cases[] = {
        {"h:nn am/pm", Midnight, "12:00 am"},
        {"h:nn am/pm", Noon, "12:00 pm"},
        {"h:nn am/pm", Afternoon, "3:04 pm"},
        {"hh:nn a/p", Morning, "09:08 a"},
        {"hh:nn A/P", Midnight, "12:00 A"},
        {"h:nn ampm", Afternoon, "3:04 PM"},
        {"h:nn ampm", Noon, "12:00 PM"},
        {"ampm hh", Midnight, "AM 12"},
        {"am/pm h h", Afternoon, "pm 3 3"}, // a marker before holds for every later hour
        // After the hour only the first unquoted a counts, and only before another h.
        {"h 'am/pm'", Afternoon, "15 am/pm"},
        {"h aaa ampm", Afternoon, "15 Tue PM"},
        {"h h ampm", Afternoon, "15 3 PM"},
        {"hh a", Afternoon, "15 a"},
        {"hh", Midnight, "00"},
    };
    ExpectAll(std::begin(cases), std::end(cases), English);
}

// "c" is the short date, followed by a space and the long time unless the time is zero. The sum
// 0.5 / 86400000 * 2 is one millisecond as a part of a day: too little to bring the time in.
TEST(DateFormat, CLeavesOutTheTimeAtMidnightAndAnEmptyPatternIsC) {
    const Case cases[] = {
        {"c", Midnight, "5/14/24"},
        {"", Midnight, "5/14/24"},
        {"", Afternoon, "5/14/24 3:04:05 PM"},
        {"c", Midnight + 0.5 / 86400000 * 2, "5/14/24"}, // a millisecond is not a time
        {"c", Noon, "5/14/24 12:00:00 PM"},
    };
    ExpectAll(std::begin(cases), std::end(cases), English);
}

// Either quote mark opens a text that the same mark closes, so the other kind can stand inside it.
// In "Due: d" the D is the day 14, "ue" is no specifier and the colon is the time separator, hence
// "14ue: 14". A pattern of two quotes gives no text, unlike the empty pattern, which means "c".
TEST(DateFormat, QuotedAndLiteralText) {
    const Case cases[] = {
        {"'dd' dd", Afternoon, "dd 14"},
        {"\"mm\"/mm", Afternoon, "mm/05"},
        {"'say \"hi\"' d", Afternoon, "say \"hi\" 14"},
        {"\"it's\" d", Afternoon, "it's 14"},
        {"dd 'mm yyyy", Afternoon, "14 mm yyyy"}, // unclosed: the rest is text
        {"\"abc", Afternoon, "abc"},
        {"''", Afternoon, ""},
        {"dd''mm", Afternoon, "1405"},
        {"(#1 - ~) [x] Wk!", Afternoon, "(#1 - ~) [x] Wk!"},
        {"ég \xE2\x82\xAC", Afternoon, "ég \xE2\x82\xAC"},
        {"Due: d", Afternoon, "14ue: 14"}, // unquoted letters are specifiers
    };
    ExpectAll(std::begin(cases), std::end(cases), English);
}

TEST(DateFormat, TheSettingsDialogChoices) {
    // Two moments per pattern: 14 cannot be a month, and 2 January shows the zero padding as well
    // as the order, 01/02 against 02/01.
    struct Choice {
        const char* Pattern;
        const char* AtAfternoon;
        const char* AtMorning;
    } choices[] = {
        {"mmm dd (ddd)", "May 14 (Tue)", "Jan 02 (Tue)"},
        {"dd mmm (ddd)", "14 May (Tue)", "02 Jan (Tue)"},
        {"mm/dd/yyyy (ddd)", "05/14/2024 (Tue)", "01/02/2024 (Tue)"},
        {"dd/mm/yyyy (ddd)", "14/05/2024 (Tue)", "02/01/2024 (Tue)"},
        {"mmm dd yyyy (ddd)", "May 14 2024 (Tue)", "Jan 02 2024 (Tue)"},
        {"dd mmm yyyy (ddd)", "14 May 2024 (Tue)", "02 Jan 2024 (Tue)"},
        {"mmm dd (ddd), hh:nn", "May 14 (Tue), 15:04", "Jan 02 (Tue), 09:08"},
        {"dd mmm (ddd), hh:nn", "14 May (Tue), 15:04", "02 Jan (Tue), 09:08"},
        {"mm/dd/yyyy (ddd), hh:nn", "05/14/2024 (Tue), 15:04", "01/02/2024 (Tue), 09:08"},
        {"dd/mm/yyyy (ddd), hh:nn", "14/05/2024 (Tue), 15:04", "02/01/2024 (Tue), 09:08"},
        {"mmm dd yyyy (ddd), hh:nn", "May 14 2024 (Tue), 15:04", "Jan 02 2024 (Tue), 09:08"},
        {"dd mmm yyyy (ddd), hh:nn", "14 May 2024 (Tue), 15:04", "02 Jan 2024 (Tue), 09:08"},
    };
    for (const Choice& c : choices) {
        EXPECT_EQ(FormatDateTime(c.Pattern, Afternoon, English), c.AtAfternoon) << c.Pattern;
        EXPECT_EQ(FormatDateTime(c.Pattern, Morning, English), c.AtMorning) << c.Pattern;
    }
}

TEST(DateFormat, UsesTheLocalesSeparatorsNamesAndFormats) {
    // Starts from the English defaults and replaces some of them; what is not set here stays
    // English.
    TDateLocaleData german;
    german.ShortDayNames = {"So.", "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa."};
    // Month names count from 0, so 4 is May; in the day names 0 is Sunday.
    german.LongMonthNames[4] = "Mai";
    // Stands in for an unquoted "/" in the pattern and in ShortDateFormat alike, while a quoted
    // '/' stays a slash.
    german.DateSeparator = ".";
    german.TimeSeparator = ".";
    german.ShortDateFormat = "dd/mm/yy";
    german.LongTimeFormat = "hh:nn:ss";
    german.TimeAMString = "vorm.";
    const Case cases[] = {
        {"dd/mm/yyyy", Afternoon, "14.05.2024"},
        {"hh:nn", Afternoon, "15.04"},
        {"ddd, d. mmmm", Afternoon, "Di., 14. Mai"},
        {"c", Afternoon, "14.05.24 15.04.05"},
        {"ampm", Morning, "vorm."},
        {"dd'/'mm", Afternoon, "14/05"},
    };
    ExpectAll(std::begin(cases), std::end(cases), german);
}

TEST(DateFormat, LocaleFormatsThatNameThemselvesExpandOneLevel) {
    TDateLocaleData loop;
    // Inside a locale format, a specifier that asks for a locale format again gives nothing, which
    // ends the recursion. The nested c still adds the space between its empty date and empty time,
    // so afternoon gives "| | 14"; at midnight there is no time and the result is "|| 14".
    loop.ShortDateFormat = "ddddd|c|t d";
    loop.LongDateFormat = "dddddd";
    loop.ShortTimeFormat = "t";
    loop.LongTimeFormat = "tt hh";
    const Case cases[] = {
        {"ddddd", Afternoon, "| | 14"}, {"dddddd", Afternoon, ""},      {"t", Afternoon, ""},
        {"tt", Afternoon, " 15"},       {"c", Afternoon, "| | 14  15"}, {"", Midnight, "|| 14"},
    };
    ExpectAll(std::begin(cases), std::end(cases), loop);
}

TEST(DateFormat, ValuesOutsideTheCalendarGiveNoText) {
    // MaxDateTime is the first value past the end, not the last good one. Even the quoted 'x' is
    // dropped: the whole result is empty, not just the date.
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, MaxDateTime, MinDateTime - 1})
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy 'x'", v, English), "") << v;
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", MinDateTime, English), "01/01/0001");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", MaxDateTime - 1, English), "31/12/9999");
}
