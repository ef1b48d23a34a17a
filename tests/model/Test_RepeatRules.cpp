// test-timezones: UTC Europe/Berlin America/New_York
#include "model/RepeatRules.h"

#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The time of day defaults to 09:30, so most rows below can name dates alone and still prove that
// the time is carried over: a lost time would show as 00:00.
double At(int y, int mo, int d, int h = 9, int mi = 30) {
    return EncodeDateTime(y, mo, d, h, mi);
}

// Dates are compared as text to the minute. A value that cannot be decoded becomes "none", so an
// expected NAN can equal a returned NAN, which as doubles would compare unequal.
std::string Show(double value) {
    TDateTimeParts p;
    if (!DecodeDateTime(value, p))
        return "none";
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute);
    return text;
}

// EXPECT_TRUE is used because an ASSERT macro needs a void function. After a failed parse the text
// is reported and the test goes on with whatever the rule then holds.
TRepeatRule Parsed(const std::string& text) {
    TRepeatRule rule;
    EXPECT_TRUE(ParseRepeatRule(text, rule)) << text;
    return rule;
}

} // namespace

TEST(RepeatRules, ParsesTheKnownPartAndFormatsItBack) {
    struct Case {
        const char* text;
        const char* formatted;
    };
    // The right column is the one canonical spelling: capitals, FREQ first and X-FROM last, days
    // from Monday to Sunday, and the defaults INTERVAL=1 and X-FROM=DUE left out. So TH,MO comes
    // back as MO,TH.
    const Case cases[] = {
        {"FREQ=DAILY", "FREQ=DAILY"},
        {"FREQ=DAILY;INTERVAL=1", "FREQ=DAILY"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TH,MO", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH"},
        {"FREQ=WEEKLY;BYDAY=SU,SA", "FREQ=WEEKLY;BYDAY=SA,SU"},
        {"X-FROM=DONE;FREQ=MONTHLY", "FREQ=MONTHLY;X-FROM=DONE"},
        {"FREQ=YEARLY;X-FROM=DUE", "FREQ=YEARLY"},
        {"freq=weekly;byday=mo", "FREQ=WEEKLY;BYDAY=MO"},
        {"FREQ=DAILY;INTERVAL=999", "FREQ=DAILY;INTERVAL=999"},
    };
    for (const Case& c : cases) {
        TRepeatRule rule = Parsed(c.text);
        EXPECT_EQ(FormatRepeatRule(rule), c.formatted) << c.text;
        // The canonical text must parse to an equal rule, which shows that leaving out the
        // defaults loses nothing.
        TRepeatRule back;
        EXPECT_TRUE(ParseRepeatRule(FormatRepeatRule(rule), back));
        EXPECT_TRUE(back == rule) << c.text;
    }
}

TEST(RepeatRules, AnythingElseIsCustom) {
    // Refused are parts the rule cannot hold (COUNT, UNTIL), BYDAY outside a weekly rule or with a
    // number, and a missing or repeated FREQ. Stray separators, blanks and a prefix are refused
    // too, where a lenient parser might skip them. The interval is plain digits from 1 to 999: 0,
    // 1000 and +2 fail here, while 999 passes in the test above.
    for (const char* text :
         {"", "FREQ=HOURLY", "FREQ=DAILY;COUNT=3", "FREQ=DAILY;UNTIL=20250101T000000Z",
          "FREQ=DAILY;BYDAY=MO", "FREQ=MONTHLY;BYDAY=1MO", "FREQ=WEEKLY;BYDAY=1MO",
          "FREQ=WEEKLY;BYDAY=MO,", "FREQ=DAILY;INTERVAL=0", "FREQ=DAILY;INTERVAL=1000",
          "FREQ=DAILY;INTERVAL=+2", "INTERVAL=2", "FREQ=DAILY;FREQ=WEEKLY", "FREQ=DAILY;",
          ";FREQ=DAILY", "FREQ=DAILY;X-FROM=LATER", "RRULE:FREQ=DAILY", "FREQ = DAILY"}) {
        TRepeatRule rule;
        EXPECT_FALSE(ParseRepeatRule(text, rule)) << text;
    }
}

TEST(RepeatRules, NextDeadline) {
    struct Case {
        // NAN stands for no deadline here, and in the expected column for no next date.
        double deadline;
        const char* rule;
        double now;
        double expected;
    };
    // The hour is later than the default 09:30 on purpose. In a rule counted from done only the
    // date of now is used: done on 14 May at 15:04 with a deadline at 09:30 gives 15 May at 09:30.
    // Rules counted from the deadline ignore now, even if the result already lies in the past.
    const double now = At(2024, 5, 14, 15, 4); // a Tuesday
    // Two rows worth tracing: from Thursday 16 May with INTERVAL=2 and MO,TH, no listed day is
    // left in the week of 13 May, so the week of 20 May is skipped and Monday 27 May results. From
    // 28 February 2024 a monthly rule gives 28 March, because 29 is the last day of that month;
    // from 28 February 2023 it gives 31 March.
    const Case cases[] = {
        // Each frequency and interval, from the deadline.
        {At(2024, 5, 14), "FREQ=DAILY", now, At(2024, 5, 15)},
        {At(2024, 5, 14), "FREQ=DAILY;INTERVAL=3", now, At(2024, 5, 17)},
        {At(2024, 12, 31), "FREQ=DAILY", now, At(2025, 1, 1)},
        {At(2024, 5, 14), "FREQ=WEEKLY", now, At(2024, 5, 21)},
        {At(2024, 5, 14), "FREQ=WEEKLY;INTERVAL=2", now, At(2024, 5, 28)},
        {At(2024, 5, 14), "FREQ=WEEKLY;BYDAY=TU", now, At(2024, 5, 21)},
        {At(2024, 11, 15), "FREQ=MONTHLY;INTERVAL=3", now, At(2025, 2, 15)},
        {At(2024, 3, 1), "FREQ=YEARLY", now, At(2025, 3, 1)},
        // Weekly on several days: the next listed day, in every Interval-th
        // week from the deadline's (weeks start on Monday).
        {At(2024, 5, 14), "FREQ=WEEKLY;BYDAY=MO,TH", now, At(2024, 5, 16)},
        {At(2024, 5, 16), "FREQ=WEEKLY;BYDAY=MO,TH", now, At(2024, 5, 20)},
        {At(2024, 5, 16), "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH", now, At(2024, 5, 27)},
        {At(2024, 5, 13), "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH", now, At(2024, 5, 16)},
        {At(2024, 5, 19), "FREQ=WEEKLY;BYDAY=SU", now, At(2024, 5, 26)},
        {At(2024, 5, 19), "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO", now, At(2024, 5, 27)},
        {At(2024, 12, 30), "FREQ=WEEKLY;BYDAY=MO,WE,FR", now, At(2025, 1, 1)},
        // Month ends clamp, and the last day of a month stays the last day.
        {At(2023, 1, 31), "FREQ=MONTHLY", now, At(2023, 2, 28)},
        {At(2023, 2, 28), "FREQ=MONTHLY", now, At(2023, 3, 31)},
        {At(2024, 1, 31), "FREQ=MONTHLY", now, At(2024, 2, 29)},
        {At(2024, 2, 29), "FREQ=MONTHLY", now, At(2024, 3, 31)},
        {At(2024, 3, 30), "FREQ=MONTHLY", now, At(2024, 4, 30)},
        {At(2024, 4, 30), "FREQ=MONTHLY", now, At(2024, 5, 31)},
        {At(2024, 2, 28), "FREQ=MONTHLY", now, At(2024, 3, 28)},
        {At(2023, 12, 31), "FREQ=MONTHLY;INTERVAL=2", now, At(2024, 2, 29)},
        {At(2024, 12, 15), "FREQ=MONTHLY;INTERVAL=14", now, At(2026, 2, 15)},
        // Leap years.
        {At(2024, 2, 29), "FREQ=YEARLY", now, At(2025, 2, 28)},
        {At(2027, 2, 28), "FREQ=YEARLY", now, At(2028, 2, 29)},
        {At(2024, 2, 29), "FREQ=YEARLY;INTERVAL=4", now, At(2028, 2, 29)},
        {At(2096, 2, 29), "FREQ=YEARLY;INTERVAL=4", now, At(2100, 2, 28)},
        {At(2024, 2, 28), "FREQ=DAILY", now, At(2024, 2, 29)},
        {At(2023, 2, 28), "FREQ=DAILY", now, At(2023, 3, 1)},
        // Daylight-saving changes (Europe: 29 March and 25 October 2026;
        // America: 8 March and 1 November 2026): the local time of day stays,
        // a skipped or repeated hour included.
        {At(2026, 3, 28, 2, 30), "FREQ=DAILY", now, At(2026, 3, 29, 2, 30)},
        {At(2026, 3, 25, 9, 0), "FREQ=WEEKLY", now, At(2026, 4, 1, 9, 0)},
        {At(2026, 10, 24, 2, 30), "FREQ=DAILY", now, At(2026, 10, 25, 2, 30)},
        {At(2026, 3, 7, 2, 30), "FREQ=DAILY", now, At(2026, 3, 8, 2, 30)},
        {At(2026, 10, 31, 1, 30), "FREQ=DAILY", now, At(2026, 11, 1, 1, 30)},
        {At(2026, 2, 28, 23, 59), "FREQ=MONTHLY", now, At(2026, 3, 31, 23, 59)},
        // From the deadline even when that is long past.
        {At(2024, 5, 1), "FREQ=WEEKLY", now, At(2024, 5, 8)},
        // From done: counted from the day it is done, at the deadline's time.
        {At(2024, 5, 1), "FREQ=DAILY;X-FROM=DONE", now, At(2024, 5, 15)},
        {At(2024, 5, 30), "FREQ=DAILY;X-FROM=DONE", now, At(2024, 5, 15)},
        {At(2024, 5, 1), "FREQ=WEEKLY;X-FROM=DONE", now, At(2024, 5, 21)},
        {At(2024, 5, 1), "FREQ=WEEKLY;BYDAY=MO,TH;X-FROM=DONE", now, At(2024, 5, 16)},
        {At(2024, 5, 1), "FREQ=WEEKLY;BYDAY=TU;X-FROM=DONE", now, At(2024, 5, 21)},
        {At(2024, 5, 1), "FREQ=MONTHLY;INTERVAL=2;X-FROM=DONE", now, At(2024, 7, 14)},
        {At(2024, 5, 1), "FREQ=MONTHLY;X-FROM=DONE", At(2024, 1, 31, 20, 0), At(2024, 2, 29)},
        {At(2024, 5, 1), "FREQ=YEARLY;X-FROM=DONE", At(2024, 2, 29, 8, 0), At(2025, 2, 28)},
        {At(2024, 5, 1, 23, 0), "FREQ=DAILY;X-FROM=DONE", At(2026, 3, 28, 1, 0),
         At(2026, 3, 29, 23, 0)},
        // Beyond the calendar: none.
        {At(9999, 12, 31), "FREQ=DAILY", now, NAN},
        {At(9999, 12, 15), "FREQ=MONTHLY", now, NAN},
        {At(9998, 2, 1), "FREQ=YEARLY;INTERVAL=2", now, NAN},
        {NAN, "FREQ=DAILY", now, NAN},
    };
    // Comparing the shown texts also hides rounding differences in the last digits of the doubles.
    // The message repeats the inputs, since the rows have no names.
    for (const Case& c : cases)
        EXPECT_EQ(Show(NextDeadline(c.deadline, Parsed(c.rule), c.now)), Show(c.expected))
            << Show(c.deadline) << " " << c.rule << " now " << Show(c.now);
}

TEST(RepeatRules, LinesOfTheShownField) {
    // A row's deadline flag says whether the item gets a deadline at all; the rule text alone is
    // not enough to make a line other than "never".
    struct Case {
        const char* rule;
        bool deadline;
        const char* line;
    };
    // The deadline set below is a Tuesday. BYDAY=TU therefore adds nothing and is not mentioned,
    // while BYDAY=SU differs from it and is spelled out. An unreadable rule is shown as custom,
    // not as never.
    const Case cases[] = {
        {"", true, "Repeats: never"},
        {"FREQ=DAILY", false, "Repeats: never"}, // only items with a deadline repeat
        {"FREQ=DAILY", true, "Repeats: every day"},
        {"FREQ=DAILY;INTERVAL=3", true, "Repeats: every 3 days"},
        {"FREQ=WEEKLY", true, "Repeats: every week"},
        {"FREQ=WEEKLY;BYDAY=TU", true, "Repeats: every week"}, // the deadline's weekday
        {"FREQ=WEEKLY;BYDAY=TH,MO", true, "Repeats: every week on Mon, Thu"},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=SU", true, "Repeats: every 2 weeks on Sun"},
        {"FREQ=MONTHLY;X-FROM=DONE", true, "Repeats: every month from when it is done"},
        {"FREQ=YEARLY;INTERVAL=2", true, "Repeats: every 2 years"},
        {"FREQ=DAILY;COUNT=3", true, "Repeats (custom)"},
    };
    for (const Case& c : cases) {
        // A new item for each row, so that a deadline from an earlier row cannot leak into one
        // that has none.
        Item item;
        item.Rec(c.rule);
        if (c.deadline)
            item.Deadline(At(2024, 5, 14));
        EXPECT_EQ(RepeatLine(item.Value()), c.line) << c.rule;
    }
}

TEST(RepeatRules, TheNextOccurrenceCopiesTheItemAndTheDoneOneLosesItsRule) {
    // The fields get telling values, so that one forgotten in the copy, or wrongly carried over,
    // is noticed below.
    TToDoItem done = Item()
                         .Id(7)
                         .Title("Water the plants")
                         .Category(3)
                         .Priority(80)
                         .Progress(100)
                         .Created(At(2024, 1, 1))
                         .Edited(At(2024, 5, 1))
                         .Highlight()
                         .Deadline(At(2024, 5, 14, 18, 0))
                         .Expanded(false)
                         .Uid("00000000-0000-4000-8000-000000000007")
                         .Rec("FREQ=WEEKLY;BYDAY=TU")
                         .Value();
    // These are set on the finished value, not through the builder. Rem is a setting that the next
    // item inherits; RemDone and Extra belong to this occurrence and are not passed on.
    done.Rem = 30;
    done.RemDone = done.Deadline;
    done.Extra = "<future>x</future>";
    // Done three hours before the deadline of 18:00. The rule counts from the deadline all the
    // same, so the next one is a week after 14 May at 18:00, not after 15:04.
    const double now = At(2024, 5, 14, 15, 4);
    // The caller supplies the new ID and Uid and owns the returned item. The first argument is
    // changed as well: its rule is taken away on success.
    std::unique_ptr<TToDoItem> next =
        MakeNextOccurrence(done, now, 12, "00000000-0000-4000-8000-000000000012");
    // ASSERT and not EXPECT, because the lines below dereference the pointer.
    ASSERT_TRUE(next);
    EXPECT_EQ(next->ID, 12);
    EXPECT_EQ(next->Uid, "00000000-0000-4000-8000-000000000012");
    EXPECT_EQ(next->Title, "Water the plants");
    EXPECT_EQ(next->CategoryID, 3);
    EXPECT_EQ(next->Priority, 80);
    EXPECT_TRUE(next->Highlight);
    EXPECT_FALSE(next->Expanded);
    // The rule moves on to the new item unchanged, so that one can repeat in its turn.
    EXPECT_EQ(next->Rec, "FREQ=WEEKLY;BYDAY=TU");
    EXPECT_EQ(next->Rem, 30);
    // RemDone was equal to the old deadline; the new item has another deadline and starts from 0.
    EXPECT_EQ(next->RemDone, 0);
    EXPECT_EQ(next->Progress, 0);
    EXPECT_TRUE(next->HasDeadline);
    EXPECT_EQ(Show(next->Deadline), "2024-05-21 18:00");
    // Both stamps are the moment of the call, not those of the item copied.
    EXPECT_EQ(next->Created, now);
    EXPECT_EQ(next->Edited, now);
    EXPECT_EQ(next->Extra, "");

    // Without its rule the done item cannot produce a second successor, which the last line of
    // this test tries. Progress and Uid stay, so it is still the same finished item.
    EXPECT_EQ(done.Rec, "");
    EXPECT_EQ(done.Progress, 100);
    EXPECT_EQ(done.Uid, "00000000-0000-4000-8000-000000000007");
    EXPECT_FALSE(MakeNextOccurrence(done, now, 13, "u")) << "a second one";
}

TEST(RepeatRules, NoNextOccurrenceLeavesTheItemAlone) {
    // The four reasons for no successor, in order: a custom rule, no deadline, no rule, and a next
    // date beyond the calendar.
    for (const TToDoItem& original :
         {Item().Rec("FREQ=DAILY;COUNT=3").Deadline(At(2024, 5, 14)).Value(),
          Item().Rec("FREQ=DAILY").Value(), Item().Deadline(At(2024, 5, 14)).Value(),
          Item().Rec("FREQ=DAILY").Deadline(At(9999, 12, 31)).Value()}) {
        // The call may change its argument, so it works on a copy and the original stays for the
        // comparison.
        TToDoItem item = original;
        EXPECT_FALSE(MakeNextOccurrence(item, At(2024, 5, 14), 1, "u")) << item.Rec;
        // If the rule were cleared although nothing was made, the item would stop repeating
        // without a successor.
        EXPECT_EQ(item.Rec, original.Rec);
    }
}
