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

TEST(ToDoListFormat, DeadlineIsWrittenWithoutHasDeadline) {
    TToDoItem item;
    item.Deadline = 45000.5;
    EXPECT_NE(Line(item).find("<deadl>45000.5</deadl><hasdead>0</hasdead>"), std::string::npos);
}

TEST(ToDoListFormat, TitlesWithMarkersOrLineBreaksSurviveAndPlainOnesStayPlain) {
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

TEST(ToDoListFormat, PriorityWords) {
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
        std::ofstream out(path, std::ios::binary);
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
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.ItemAt(1)->ID, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
