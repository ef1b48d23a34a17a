/*
 * Checks how a to-do list becomes text and is read back: one line of tagged fields for each item,
 * ended by CR LF. Most tests build or parse a list in memory, look at the fields and format the
 * list again, so that reading and writing are held to the same format. The file tests write raw
 * bytes to a temporary directory and load them through the list's constructor, which adds decoding
 * and the end of the text to the path.
 */
#include "data/Class_ToDoList.h"
#include "data/FileIO.h"
#include "data/FormatSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const char* const ExampleLine =
    "<id>3</id><Ttl>My item title</Ttl><categ>-1</categ><prio>50</prio><prog>0</prog>"
    "<crt>38483.8788499653</crt><edt>38483.8788499653</edt><hl>0</hl>"
    "<deadl>38483.8788499653</deadl><hasdead>0</hasdead><expa>1</expa>";

// Builds the item that ExampleLine spells out, so a change to one needs the same change in the
// other. It is made with new and handed to a list, and no test deletes it.
TToDoItem* ExampleItem() {
    auto* item = new TToDoItem;
    item->ID = 3;
    item->Title = "My item title";
    item->CategoryID = -1;
    item->Priority = 50;
    item->Progress = 0;
    item->Created = item->Edited = item->Deadline = 38483.8788499653;
    item->Highlight = false;
    item->HasDeadline = false;
    item->Expanded = true;
    return item;
}

// Gives the item's line without the closing CR LF, which callers add before they parse it. The
// item goes in as an argument, so the list can stay empty.
std::string Line(const TToDoItem& item) {
    TToDoList list;
    std::string out;
    list.FormatLine(&item, out);
    return out;
}

TEST(ToDoListFormat, ExampleLineIsWrittenAndReadByteForByte) {
    TToDoList list;
    list.Add(ExampleItem());
    EXPECT_EQ(list.FormatText(), std::string(ExampleLine) + "\r\n");

    TToDoList back;
    back.ParseText(std::string(ExampleLine) + "\r\n");
    ASSERT_EQ(back.Count(), 1);
    const TToDoItem& item = *back.ItemAt(0);
    EXPECT_EQ(item.ID, 3);
    EXPECT_EQ(item.Title, "My item title");
    EXPECT_EQ(item.CategoryID, -1);
    EXPECT_EQ(item.Priority, 50);
    EXPECT_DOUBLE_EQ(item.Created, 38483.8788499653);
    EXPECT_DOUBLE_EQ(item.Deadline, 38483.8788499653);
    EXPECT_FALSE(item.HasDeadline);
    EXPECT_TRUE(item.Expanded);
    // Compares the two texts as well as the fields, which also covers those not looked at above,
    // such as Progress, Edited and Highlight.
    EXPECT_EQ(back.FormatText(), list.FormatText());
}

TEST(ToDoListFormat, MissingTagsGiveDefaults) {
    TToDoList list;
    list.ParseText("<id>7</id>");
    const TToDoItem& item = *list.ItemAt(0);
    EXPECT_EQ(item.ID, 7);
    EXPECT_EQ(item.Title, "");
    EXPECT_EQ(item.CategoryID, 0); // not -1: a missing category tag means category 0
    EXPECT_EQ(item.Priority, 0);
    EXPECT_EQ(item.Progress, 0);
    EXPECT_EQ(item.Created, 0);
    EXPECT_EQ(item.Edited, 0);
    EXPECT_EQ(item.Deadline, 0);
    EXPECT_FALSE(item.Highlight || item.HasDeadline || item.Expanded);
}

TEST(ToDoListFormat, FieldsReadInAnyOrderAndBadValuesDefault) {
    TToDoList list;
    // The two bad values fail in different ways: x is no number, and 1e999 is beyond the range of
    // a double. Both give 0, and neither stops the fields after them from being read.
    list.ParseText("<prio>x</prio><expa>1</expa><id>12</id><crt>1e999</crt><prog>101</prog>"
                   "<Ttl>a</Ttl>");
    const TToDoItem& item = *list.ItemAt(0);
    EXPECT_EQ(item.ID, 12);
    EXPECT_EQ(item.Priority, 0);
    EXPECT_EQ(item.Progress, 101); // taken as read, not clamped
    EXPECT_EQ(item.Created, 0);
    EXPECT_TRUE(item.Expanded);
    EXPECT_EQ(item.Title, "a");
}

// The date is written even while its flag is 0, so a deadline that is switched off keeps its date
// through a save.
TEST(ToDoListFormat, DeadlineIsWrittenWithoutHasDeadline) {
    TToDoItem item;
    item.Deadline = 45000.5;
    EXPECT_NE(Line(item).find("<deadl>45000.5</deadl><hasdead>0</hasdead>"), std::string::npos);
}

TEST(ToDoListFormat, TitlesWithMarkersOrLineBreaksSurviveAndPlainOnesStayPlain) {
    // The flag says whether the title has to be written escaped, which the line then shows with
    // <esc>1</esc>. The last title already holds %3C: it must come back as those three characters
    // and not as <, so an escaped title has its percent signs escaped too.
    const std::pair<std::string, bool> titles[] = {
        {"Buy milk & eggs", false},
        {"50% <b>bold</b> a<b", false}, // no marker of this record: written as it is
        {"x</Ttl>y", true},
        {"<id>9</id>", true},
        {"two\r\nlines", true},
        {"cr\ronly", true},
        {"lf\nonly", true},
        {"<esc>1</esc>", true},
        {"100%3C not escaped <prio>", true},
    };
    for (const auto& [title, escaped] : titles) {
        TToDoItem item;
        item.ID = 4;
        item.Title = title;
        item.Priority = 70;
        std::string line = Line(item);
        // A raw line break would cut the record in two when it is parsed, so none may be left in
        // the line whatever the title holds.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << title;
        EXPECT_EQ(line.find("<esc>1</esc>") != std::string::npos, escaped) << title;
        if (!escaped) {
            EXPECT_NE(line.find("<Ttl>" + title + "</Ttl>"), std::string::npos) << title;
        }
        TToDoList back;
        back.ParseText(line + "\r\n");
        ASSERT_EQ(back.Count(), 1) << title;
        EXPECT_EQ(back.ItemAt(0)->Title, title);
        EXPECT_EQ(back.ItemAt(0)->ID, 4) << title;
        EXPECT_EQ(back.ItemAt(0)->Priority, 70) << title;
    }
}

TEST(ToDoListFormat, ExtraFieldsAreReadAfterTheOriginalOnesAndUnknownOnesKept) {
    const std::string uid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    struct Case {
        std::string tail;    // after the example line
        std::string written; // the tail as written back
        std::string uid, rec, extra;
        int rem;
        double remDone;
    };
    // An absent rem gives RemDefault, which is not written. The values -1 and 0 have a meaning of
    // their own and are written back, while soon and -7 are not accepted: they fall back to
    // RemDefault, so their tag is gone from the written line.
    const Case cases[] = {
        {"", "", "", "", "", TToDoItem::RemDefault, 0},
        {"<uid>" + uid +
             "</uid><rem>15</rem><remdone>45000.5</remdone><rec>FREQ=WEEKLY;BYDAY=MO</rec>",
         "<uid>" + uid +
             "</uid><rem>15</rem><remdone>45000.5</remdone><rec>FREQ=WEEKLY;BYDAY=MO</rec>",
         uid, "FREQ=WEEKLY;BYDAY=MO", "", 15, 45000.5},
        // A newer version's fields survive, after ours.
        {"<snooze>3</snooze><uid>u-1</uid> <x/>", "<uid>u-1</uid><snooze>3</snooze> <x/>", "u-1",
         "", "<snooze>3</snooze> <x/>", TToDoItem::RemDefault, 0},
        {"<rem>-1</rem>", "<rem>-1</rem>", "", "", "", -1, 0},
        {"<rem>0</rem>", "<rem>0</rem>", "", "", "", 0, 0},
        {"<rem>soon</rem>", "", "", "", "", TToDoItem::RemDefault, 0},
        {"<rem>-7</rem>", "", "", "", "", TToDoItem::RemDefault, 0},
        // Markers and line breaks in a rule are escaped like a title's.
        {"<rec>a%3Cb%3E%0Ac%25</rec>", "<rec>a%3Cb%3E%0Ac%25</rec>", "", "a<b>\nc%", "",
         TToDoItem::RemDefault, 0},
    };
    for (const Case& c : cases) {
        TToDoList list;
        list.ParseText(ExampleLine + c.tail + "\r\n");
        ASSERT_EQ(list.Count(), 1) << c.tail;
        const TToDoItem& item = *list.ItemAt(0);
        EXPECT_EQ(item.Title, "My item title") << c.tail;
        EXPECT_TRUE(item.Expanded) << c.tail;
        EXPECT_EQ(item.Uid, c.uid) << c.tail;
        EXPECT_EQ(item.Rec, c.rec) << c.tail;
        EXPECT_EQ(item.Extra, c.extra) << c.tail;
        EXPECT_EQ(item.Rem, c.rem) << c.tail;
        EXPECT_DOUBLE_EQ(item.RemDone, c.remDone) << c.tail;
        const std::string written = list.FormatText();
        EXPECT_EQ(written, ExampleLine + c.written + "\r\n") << c.tail;
        // A second round must change nothing. Fields may be put in another order on the first
        // write, as with snooze and uid, but after that the text is stable.
        TToDoList again;
        again.ParseText(written);
        EXPECT_EQ(again.FormatText(), written) << c.tail;
    }
}

TEST(ToDoListFormat, MarkersOfExtraFieldsInATitleStayInTheTitle) {
    // The title is not escaped here, though it holds whole uid and rec pairs. The reader must look
    // for those fields behind the original ones only, or it would take x and y out of the title.
    const std::string line =
        "<id>1</id><Ttl>see <uid>x</uid> and <rec>y</rec></Ttl><categ>0</categ>"
        "<prio>0</prio><prog>0</prog><crt>0</crt><edt>0</edt><hl>0</hl>"
        "<deadl>0</deadl><hasdead>0</hasdead><expa>0</expa>\r\n";
    TToDoList list;
    list.ParseText(line);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemAt(0)->Title, "see <uid>x</uid> and <rec>y</rec>");
    EXPECT_EQ(list.ItemAt(0)->Uid, "");
    EXPECT_EQ(list.ItemAt(0)->Rec, "");
    EXPECT_EQ(list.FormatText(), line);
}

TEST(ToDoListUids, GiveMissingUidsKeepsThoseThereAndMakesDistinctOnes) {
    TToDoList list;
    for (int i = 0; i < 3; ++i)
        list.Add(new TToDoItem);
    list.ItemAt(1)->Uid = "kept";
    // The result tells whether any uid was given: true here for items 0 and 2, false on the second
    // call, when none is missing.
    EXPECT_TRUE(GiveMissingUids(list));
    EXPECT_EQ(list.ItemAt(1)->Uid, "kept");
    // 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(list.ItemAt(0)->Uid.size(), 36u);
    EXPECT_NE(list.ItemAt(0)->Uid, list.ItemAt(2)->Uid);
    EXPECT_FALSE(GiveMissingUids(list));
}

TEST(ToDoListFormat, PriorityWords) {
    // Both ends of each band are listed, so a limit that moves by one fails: 20 is still very low
    // and 21 is low. Values just outside 0 to 100 have a word of their own.
    const std::pair<int, const char*> cases[] = {
        {0, "very low"},   {20, "very low"},   {21, "low"},       {40, "low"},
        {41, "normal"},    {60, "normal"},     {61, "high"},      {80, "high"},
        {81, "very high"}, {100, "very high"}, {-1, "undefined"}, {101, "undefined"},
    };
    for (const auto& [value, word] : cases)
        EXPECT_STREQ(PriorityToText(value), word) << value;
}

TEST(ToDoListFiles, WindowsFilesKeepTheirLettersAndUtf8IsWrittenAsIs) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tickwell-todo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "list.cfg").string();
    {
        // The stream lives in its own block, so it is closed and the bytes are in the file before
        // the list opens it.
        std::ofstream out(path, std::ios::binary);
        // These bytes are not valid UTF-8. Read as Windows-1252, E9 is é, 80 is the euro sign and
        // EF is ï, which the expected title holds as two, three and two bytes.
        out << "<id>1</id><Ttl>Caf\xE9 \x80 na\xEFve</Ttl>\r\n";
    }
    TToDoList list(path);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemAt(0)->Title, "Caf\xC3\xA9 \xE2\x82\xAC na\xC3\xAFve");
    ASSERT_TRUE(list.Save());
    TReadResult again = ReadTextFile(path);
    EXPECT_NE(again.Text.find("<Ttl>Caf\xC3\xA9 \xE2\x82\xAC na\xC3\xAFve</Ttl>"),
              std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(ToDoListFiles, NulEndsTheText) {
    const char raw[] = "<id>1</id>\r\n<id>2</id>\0<id>3</id>\r\n";
    // The length is passed because the text has a NUL in the middle, where a plain C string would
    // end. The 1 taken off is the literal's own closing NUL.
    std::string text(raw, sizeof raw - 1);
    auto dir =
        std::filesystem::temp_directory_path() / ("tickwell-nul-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "list.cfg").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    TToDoList read(path);
    // The second record counts although the NUL, not a line break, ends it; the third lies behind
    // the NUL and is not read.
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.ItemAt(1)->ID, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
