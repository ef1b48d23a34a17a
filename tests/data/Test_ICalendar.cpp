// test-timezones: Europe/Berlin America/New_York
#include "data/Class_ICalendar.h"
#include "data/DateTime.h"
#include "data/FileIO.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A moment given in UTC, as a local date-time of the zone the test runs in.
double Utc(int year, int month, int day, int hour, int minute, int second = 0) {
    // tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever the
    // zone of the process, and the conversion after it moves the moment to local time. Expected
    // values built this way hold in each zone the tests run in.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return DateTimeFromUnix(timegm(&tm));
}

// Turns a local date-time into whole seconds, so that two values for the same moment compare equal
// even if their fractions of a day differ in the last bits. A failed conversion is recorded as a
// test failure and gives 0.
std::time_t Seconds(double local) {
    std::time_t seconds = 0;
    EXPECT_TRUE(DateTimeToUnix(local, seconds));
    return seconds;
}

// Goes through ReadTextFile, so a calendar reaches the reader already decoded, as any text file
// would.
std::string Fixture(const char* name) {
    const TReadResult read =
        ReadTextFile(std::string(TICKWELL_SOURCE_DIR) + "/tests/data/calendars/" + name);
    EXPECT_EQ(read.Status, TReadStatus::Read) << name;
    return read.Text;
}

// Handed to the reader as the current time. As it is fixed, the times filled in for missing ones
// can be checked exactly.
const double Now = Utc(2026, 12, 1, 12, 0);

// Two categories, one inside the other, and items that use every mapped field.
struct Sample {
    Sample() {
        Category().Id(1).Name("Home").AddTo(Categories);
        // The comma in the name matters: it separates categories in a calendar file, so it can't
        // go out as it is.
        Category().Id(2).Name("Garden, front").Parent(1).AddTo(Categories);
        // Either side of the spring change in Europe and in America.
        Item()
            .Id(1)
            .Title("Plant bulbs; then water, \"well\"")
            .Category(2)
            .Priority(100)
            .Progress(30)
            .Created(Utc(2026, 3, 1, 8, 15, 7))
            .Edited(Utc(2026, 3, 2, 9, 0, 1))
            .Deadline(Utc(2026, 3, 30, 16, 45, 59))
            .Uid("0f8fad5b-d9cb-469f-a165-70867728950e")
            .Rec("FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;X-FROM=DONE")
            .Highlight()
            .AddTo(Items);
        // A finished item of the lowest priority. Its title mixes characters of one, two and three
        // bytes and is long enough to be folded, so a fold that cut a character in half would
        // spoil it.
        Item()
            .Id(2)
            .Title("Überweisung – 日本 and a long title that libical folds over more than one "
                   "line of seventy-five octets")
            .Category(1)
            .Priority(0)
            .Progress(100)
            .Created(Utc(2026, 1, 5, 10, 0))
            .Edited(Utc(2026, 3, 10, 10, 0))
            .Deadline(Utc(2026, 3, 7, 23, 30))
            .Uid("7c9e6679-7425-40de-944b-e07fc1f90ae7")
            .Rec("FREQ=MONTHLY")
            .AddTo(Items);
        // No category, deadline or recurrence, so the optional properties are left out. Priority
        // 60 lies between two steps of the calendar's scale and does not come back unchanged.
        Item()
            .Id(3)
            .Title("Two\r\nlines")
            .Priority(60)
            .Created(Utc(2026, 2, 1, 0, 0))
            .Edited(Utc(2026, 2, 1, 0, 0))
            .Uid("16fd2706-8baf-433b-82eb-8c7fada847da")
            .AddTo(Items);
    }
    TCategoryList Categories;
    TToDoList Items;
};

TEST(ICalendar, PriorityTableBothWays) {
    // The nine calendar values sit 12.5 apart on the scale from 0 to 100, and the nearest one is
    // taken. 94 is nearer to 100 and becomes 1, while 93 is nearer to 87.5 and becomes 2, which
    // reads back as 88. The trip is therefore not exact for priorities between the steps. Values
    // outside the scale, such as -5 and 130, go to its ends.
    const struct {
        int Priority, Calendar, Back;
    } rows[] = {
        {100, 1, 100}, {94, 1, 100}, {93, 2, 88}, {88, 2, 88},   {75, 3, 75},
        {63, 4, 63},   {60, 4, 63},  {50, 5, 50}, {38, 6, 38},   {25, 7, 25},
        {13, 8, 13},   {0, 9, 0},    {-5, 9, 0},  {130, 1, 100},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CalendarPriority(row.Priority), row.Calendar) << row.Priority;
        EXPECT_EQ(PriorityFromCalendar(row.Calendar), row.Back) << row.Calendar;
    }
    // iCalendar uses 0 for an undefined priority; it and anything else outside 1 to 9 give the
    // middle, 50.
    for (int undefined : {0, 10, -1})
        EXPECT_EQ(PriorityFromCalendar(undefined), 50) << undefined;
}

TEST(ICalendar, ExportedItemsReadBackWithEveryMappedField) {
    Sample sample;
    const std::string text = WriteICalendar(sample.Items, sample.Categories);
    ASSERT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << text;
    const TCalendarReadResult read = ReadICalendar(text, Now);
    ASSERT_EQ(read.Status, TCalendarRead::Read) << read.Error;
    ASSERT_EQ(read.Todos.size(), 3u);
    EXPECT_EQ(read.Skipped, 0);
    // Each category is written twice, by its bare name and by its path from the top, unless it has
    // no parent. The comma in "Garden, front" turns into a space, which leaves two spaces in a
    // row.
    const std::vector<std::vector<std::string>> categories{
        {"Garden  front", "Home > Garden  front"}, {"Home"}, {}};
    const std::vector<std::string> rules{"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;X-FROM=DONE",
                                         "FREQ=MONTHLY", ""};
    for (int i = 0; i < 3; ++i) {
        const TToDoItem& want = *sample.Items.ItemAt(i);
        const TToDoItem& got = read.Todos[static_cast<size_t>(i)].Item;
        SCOPED_TRACE(want.Title);
        EXPECT_EQ(got.Uid, want.Uid);
        // Calendar text knows just one kind of line break, so the CRLF in the third title returns
        // as a plain LF.
        EXPECT_EQ(got.Title, i == 2 ? "Two\nlines" : want.Title);
        EXPECT_EQ(read.Todos[static_cast<size_t>(i)].Categories,
                  categories[static_cast<size_t>(i)]);
        // The expected priority makes the same trip through the table: 60 becomes 4 and returns as
        // 63.
        EXPECT_EQ(got.Priority, PriorityFromCalendar(CalendarPriority(want.Priority)));
        EXPECT_EQ(got.Progress, want.Progress);
        EXPECT_EQ(got.Highlight, want.Highlight);
        EXPECT_EQ(got.HasDeadline, want.HasDeadline);
        if (want.HasDeadline) {
            EXPECT_EQ(Seconds(got.Deadline), Seconds(want.Deadline));
        }
        EXPECT_EQ(Seconds(got.Created), Seconds(want.Created));
        EXPECT_EQ(Seconds(got.Edited), Seconds(want.Edited));
        // X-FROM is no part of a standard rule. It travels in a property of its own and is joined
        // to the rule again on reading, so the text must come back whole.
        EXPECT_EQ(got.Rec, rules[static_cast<size_t>(i)]);
    }
    // Date-times go out in UTC; a done item says so twice.
    EXPECT_NE(text.find("DUE:20260330T164559Z\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("STATUS:COMPLETED\r\nCOMPLETED:20260310T100000Z\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("X-TICKWELL-FROM:DONE\r\n"), std::string::npos);
    EXPECT_EQ(text.find("X-FROM="), std::string::npos) << "only in our own property";
}

TEST(ICalendar, AnItemWithoutUidOrTitleStillWritesAReadableFile) {
    TCategoryList categories;
    TToDoList items;
    Item().Id(1).Title("No uid yet").AddTo(items);
    Item().Id(2).Title("").AddTo(items);
    const TCalendarReadResult read = ReadICalendar(WriteICalendar(items, categories), Now);
    ASSERT_EQ(read.Status, TCalendarRead::Read) << read.Error;
    ASSERT_EQ(read.Todos.size(), 2u);
    // 36 is the length of a UUID in text form with its hyphens. The writer makes one up for the
    // file alone.
    EXPECT_EQ(read.Todos[0].Item.Uid.size(), 36u);
    EXPECT_TRUE(items.ItemAt(0)->Uid.empty()) << "the list itself is not changed";
    EXPECT_EQ(read.Todos[1].Item.Title, "");
}

// An independent reader: Debian's python3-icalendar, for the system's Python.
const char* const Python = "/usr/bin/python3";

TEST(ICalendar, AnotherReaderSeesTheSameFields) {
    // Merely tries the import; a status other than 0 means that Python or the module is not there,
    // and the test is skipped.
    if (std::system((std::string(Python) + " -c 'import icalendar' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "python3-icalendar is not installed (tools/deps.sh test)";
    Sample sample;
    const fs::path file =
        fs::temp_directory_path() / ("tickwell-ical-" + std::to_string(getpid()) + ".ics");
    std::ofstream(file, std::ios::binary) << WriteICalendar(sample.Items, sample.Categories);
    // Prints one line per to-do with its fields between bars, and leaves a field empty where the
    // property is missing. Line breaks in a title become slashes, so each item stays on one line.
    const std::string script =
        "import sys, icalendar\n"
        "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
        "for t in cal.walk('VTODO'):\n"
        "    cats = t.get('categories')\n"
        "    cats = ','.join(str(c) for c in cats.cats) if cats is not None else ''\n"
        "    due = t.get('due')\n"
        "    due = due.dt.strftime('%Y%m%dT%H%M%S%z') if due is not None else ''\n"
        "    rr = t.get('rrule')\n"
        "    rr = rr.to_ical().decode() if rr is not None else ''\n"
        "    print('|'.join([str(t['uid']), str(t['summary']).replace('\\n', '/'), cats,\n"
        "        str(t['priority']), str(t['percent-complete']), str(t.get('status', '')),\n"
        "        due, str(t.get('x-tickwell-highlight', '')), rr, str(t.get('x-tickwell-from', "
        "''))]))\n";
    const fs::path scriptFile = file.string() + ".py";
    std::ofstream(scriptFile) << script;
    FILE* pipe =
        popen((std::string(Python) + " " + scriptFile.string() + " " + file.string()).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    // Reads until the program closes its output; fread then returns 0.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose returns the exit status, so a calendar that makes the script throw fails here, even
    // if some lines were printed before.
    EXPECT_EQ(pclose(pipe), 0) << out;
    fs::remove(file);
    fs::remove(scriptFile);
    // The third line shows what is left out: after the title come an empty category, priority 4
    // for 60 and progress 0, followed by five bars with nothing between them for status, due date,
    // highlight, rule and origin.
    EXPECT_EQ(out, "0f8fad5b-d9cb-469f-a165-70867728950e|Plant bulbs; then water, \"well\"|"
                   "Garden  front,Home > Garden  front|1|30||20260330T164559+0000|1|"
                   "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH|DONE\n"
                   "7c9e6679-7425-40de-944b-e07fc1f90ae7|" +
                       sample.Items.ItemAt(1)->Title +
                       "|Home|9|100|COMPLETED|20260307T233000+0000||FREQ=MONTHLY|\n"
                       "16fd2706-8baf-433b-82eb-8c7fada847da|Two/lines||4|0|||||\n");
}

// Files as RFC 5545's examples and calendar programs write them.
TEST(ICalendar, ReadsTheShapesCalendarProgramsWrite) {
    // The defaults are what the reader gives when a property is missing: no progress and the
    // middle priority.
    struct Want {
        std::string Title;
        double Deadline; // NaN: none
        int Progress = 0;
        int Priority = 50;
        std::vector<std::string> Categories = {};
    };
    const double none = std::nan("");
    // Deadlines built with Utc are fixed moments. Those built with EncodeDateTime are clock times
    // that stay the same in whatever zone the test runs. A due date without a time means the end
    // of that day, 23:59. A finished to-do counts as 100 percent even where the file gives no
    // percentage, and a calendar without to-dos is still a successful read.
    const struct {
        const char* File;
        int Skipped;
        std::vector<Want> Todos;
    } cases[] = {
        {"allday.ics",
         0,
         {{"Submit Quebec Income Tax Return for 2006",
           EncodeDateTime(2007, 5, 1, 23, 59),
           0,
           50,
           {"FAMILY", "FINANCE"}}}},
        {"utc.ics", 0, {{"Submit Income Taxes", Utc(1998, 4, 15, 23, 59, 59), 40, 100}}},
        {"tzid.ics",
         0,
         {{"Winter report", Utc(2026, 1, 15, 22, 0)},
          {"Summer report", Utc(2026, 7, 15, 21, 0)},
          {"Floating time", EncodeDateTime(2026, 3, 1, 9, 30)}}},
        // Without a VTIMEZONE: a zone of the system by its name; a TZID that
        // names a path is never opened, and reads as local time.
        {"tzid-system.ics",
         0,
         {{"A zone of the system", Utc(2026, 1, 15, 22, 0)},
          {"A zone that names a path", EncodeDateTime(2026, 1, 15, 17, 0)}}},
        {"folded.ics",
         0,
         {{"This is a long summary that a calendar program folded after seventy-five octets, "
           "with an escaped comma; a semicolon\\ a backslash\nand a line break",
           none}}},
        {"unicode.ics", 0, {{"Grüße an Jürgen – 日本語のタスク", none, 0, 50, {"Küche"}}}},
        {"completed.ics",
         0,
         {{"Done without a percentage", none, 100},
          {"Status says done", none, 100},
          {"Half done", none, 50}}},
        {"categories.ics",
         0,
         {{"Several categories", none, 0, 50, {"Errands", "Shopping", "Home > Garden"}}}},
        {"mixed.ics", 2, {{"Prepare the meeting", none}}},
        {"empty.ics", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const TCalendarReadResult read = ReadICalendar(Fixture(c.File), Now);
        ASSERT_EQ(read.Status, TCalendarRead::Read) << read.Error;
        EXPECT_EQ(read.Skipped, c.Skipped);
        // Stops here if the counts differ, since the loop below uses one index for both vectors.
        ASSERT_EQ(read.Todos.size(), c.Todos.size());
        for (size_t i = 0; i < c.Todos.size(); ++i) {
            const TToDoItem& got = read.Todos[i].Item;
            const Want& want = c.Todos[i];
            EXPECT_EQ(got.Title, want.Title);
            // NaN is not equal even to itself, so "no deadline" has to be tested with isnan.
            EXPECT_EQ(got.HasDeadline, !std::isnan(want.Deadline)) << want.Title;
            if (got.HasDeadline && !std::isnan(want.Deadline)) {
                EXPECT_EQ(Seconds(got.Deadline), Seconds(want.Deadline)) << want.Title;
            }
            EXPECT_EQ(got.Progress, want.Progress) << want.Title;
            EXPECT_EQ(got.Priority, want.Priority) << want.Title;
            EXPECT_EQ(read.Todos[i].Categories, want.Categories) << want.Title;
            EXPECT_EQ(got.Uid.size(), 36u);
        }
    }
}

TEST(ICalendar, TimesFallBackFromLastModifiedToTheStampToNow) {
    const TCalendarReadResult read = ReadICalendar(Fixture("tzid.ics"), Now);
    ASSERT_EQ(read.Todos.size(), 3u);
    // The first to-do has both times of its own. The second shows one and the same moment for
    // both, the file's stamp, and the to-do below without any stamp gets Now.
    EXPECT_EQ(Seconds(read.Todos[0].Item.Created), Seconds(Utc(2025, 12, 1, 8, 0)));
    EXPECT_EQ(Seconds(read.Todos[0].Item.Edited), Seconds(Utc(2026, 1, 2, 9, 0)));
    EXPECT_EQ(Seconds(read.Todos[1].Item.Created), Seconds(Utc(2026, 1, 1, 12, 0)));
    EXPECT_EQ(Seconds(read.Todos[1].Item.Edited), Seconds(Utc(2026, 1, 1, 12, 0)));
    const TCalendarReadResult bare = ReadICalendar(
        "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nSUMMARY:x\r\nEND:VTODO\r\nEND:VCALENDAR\r\n", Now);
    ASSERT_EQ(bare.Todos.size(), 1u);
    EXPECT_EQ(bare.Todos[0].Item.Created, Now);
    EXPECT_EQ(bare.Todos[0].Item.Edited, Now);
    // Without a UID in the file the field stays empty; the reader does not make one up.
    EXPECT_TRUE(bare.Todos[0].Item.Uid.empty());
}

TEST(ICalendar, ForeignUidsBecomeTheSameUuidEveryTime) {
    const std::string text = Fixture("utc.ics");
    // The UUID is derived from the file's own UID and not drawn at random, so reading the same
    // file again leads to the same item, while another UID leads to another.
    const std::string first = ReadICalendar(text, Now).Todos.at(0).Item.Uid;
    EXPECT_EQ(ReadICalendar(text, Now).Todos.at(0).Item.Uid, first);
    EXPECT_NE(ReadICalendar(Fixture("allday.ics"), Now).Todos.at(0).Item.Uid, first);
    // A UUID is grouped 8-4-4-4-12, so index 14 is the first digit of the third group, which holds
    // the version. 8 is the version for values made by a program's own scheme.
    EXPECT_EQ(first.substr(14, 1), "8");
}

TEST(ICalendar, NotACalendarOrABrokenOneReadsNothing) {
    // NotCalendar means the text does not start as a calendar at all; Broken means it does but
    // can't be read through. Neither gives back the to-dos found before the fault, so a caller
    // never gets half a file.
    const struct {
        const char* File;
        TCalendarRead Status;
    } cases[] = {
        {"notcalendar.ics", TCalendarRead::NotCalendar},
        {"broken.ics", TCalendarRead::Broken},
        {"badvalue.ics", TCalendarRead::Broken},
    };
    for (const auto& c : cases) {
        const TCalendarReadResult read = ReadICalendar(Fixture(c.File), Now);
        EXPECT_EQ(read.Status, c.Status) << c.File;
        EXPECT_TRUE(read.Todos.empty()) << c.File;
        if (c.Status == TCalendarRead::Broken) {
            EXPECT_FALSE(read.Error.empty()) << c.File;
        }
    }
    EXPECT_EQ(ReadICalendar("", Now).Status, TCalendarRead::NotCalendar);
    // The text begins like a calendar, so the NUL inside makes it Broken and not NotCalendar. The
    // length is passed because the literal would otherwise end at the NUL.
    EXPECT_EQ(ReadICalendar(std::string("BEGIN:VCALENDAR\r\n\0END:VCALENDAR\r\n", 33), Now).Status,
              TCalendarRead::Broken);
    // A byte order mark, an empty first line and lower-case names are all accepted.
    EXPECT_EQ(ReadICalendar("\xEF\xBB\xBF\r\nbegin:vcalendar\r\nend:vcalendar\r\n", Now).Status,
              TCalendarRead::Read);
}

} // namespace
