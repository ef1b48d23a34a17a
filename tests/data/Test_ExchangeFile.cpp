/*
 * Tests the reading of a list file into a list that may already hold items, and the choice of IDs
 * for items that join a list. ReadExchangeFile has to append one item per line, or else report why
 * not and leave the target untouched. The failure cases therefore start from a list with one old
 * item and look for exactly that item afterwards. NextFreeIDs is checked against a fixed table and
 * then against the slower way of asking the list for one ID at a time.
 */
#include "data/ExchangeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ExchangeFile : public ::testing::Test {
protected:
    ExchangeFile() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer; the folder it
        // creates is new and belongs to this test alone.
        std::string tmpl = (fs::temp_directory_path() / "tickwell-exchange-XXXXXX").string();
        Dir = mkdtemp(tmpl.data());
    }
    ~ExchangeFile() override { fs::remove_all(Dir); }

    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = (Dir / name).string();
        // The stream is a temporary that is closed at the end of this statement, so the bytes are
        // in the file before the path is handed back.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A list that already holds one item, to see that a failed read adds nothing.
    static void AddOld(TToDoList& list) {
        // The list takes the item over and frees it.
        auto* old = new TToDoItem;
        old->ID = 9;
        old->Title = "Old";
        list.Add(old);
    }

    fs::path Dir;
};

TEST_F(ExchangeFile, EveryLineOfAListBecomesAnItemInFileOrder) {
    // The last line has no line end; the second lacks most fields.
    const std::string path =
        Write("two.sav", "<id>4</id><Ttl>First</Ttl><categ>2</categ><prio>70</prio><prog>100</prog>"
                         "<crt>38483.5</crt><edt>38484.25</edt><hl>1</hl><deadl>38490</deadl>"
                         "<hasdead>1</hasdead><expa>1</expa>\r\n"
                         "<Ttl>Only a title</Ttl>\n"
                         "no fields at all");
    TToDoList list;
    AddOld(list);
    const TExchangeReadResult result = ReadExchangeFile(path, list);
    ASSERT_EQ(result.Status, TExchangeRead::Read);
    // The old item plus three lines. What is read goes after what was there, so the file's items
    // start at index 1.
    ASSERT_EQ(list.Count(), 4);
    const TToDoItem& first = *list.ItemAt(1);
    EXPECT_EQ(first.ID, 4);
    EXPECT_EQ(first.Title, "First");
    EXPECT_EQ(first.CategoryID, 2);
    EXPECT_EQ(first.Priority, 70);
    EXPECT_EQ(first.Progress, 100);
    // Exact comparison works here because halves and quarters have an exact binary form; a value
    // such as 0.1 would need care.
    EXPECT_EQ(first.Created, 38483.5);
    EXPECT_EQ(first.Edited, 38484.25);
    EXPECT_TRUE(first.Highlight);
    EXPECT_EQ(first.Deadline, 38490);
    EXPECT_TRUE(first.HasDeadline);
    EXPECT_TRUE(first.Expanded);
    // Missing fields take the item file's defaults.
    EXPECT_EQ(list.ItemAt(2)->Title, "Only a title");
    EXPECT_EQ(list.ItemAt(2)->CategoryID, 0);
    EXPECT_EQ(list.ItemAt(3)->Title, "");
    EXPECT_EQ(list.ItemAt(3)->Priority, 0);
}

TEST_F(ExchangeFile, WhatIsNoListChangesNothing) {
    fs::create_directory(Dir / "folder.sav");
    // Each row names the one status expected. A file with nothing but blanks and line breaks
    // counts as Empty, while other content without a single complete known field is NotAList: in
    // the notes, <b> is no field of an item and <id> is never closed. A missing file is reported
    // as Unreadable, like a folder. The picture passes its length because it contains NUL bytes.
    const struct {
        const char* Name;
        std::string Path;
        TExchangeRead Status;
    } cases[] = {
        // What saving a list of no items writes.
        {"empty file", Write("empty.sav", ""), TExchangeRead::Empty},
        {"only line breaks", Write("blank.sav", "\r\n \r\n"), TExchangeRead::Empty},
        {"PNG picture",
         Write("picture.sav", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)),
         TExchangeRead::NotAList},
        {"text without a field", Write("notes.sav", "Buy milk\r\n<b>bold</b> <id>open only\r\n"),
         TExchangeRead::NotAList},
        {"folder", (Dir / "folder.sav").string(), TExchangeRead::Unreadable},
        {"missing file", (Dir / "gone.sav").string(), TExchangeRead::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TToDoList list;
        AddOld(list);
        const TExchangeReadResult result = ReadExchangeFile(c.Path, list);
        EXPECT_EQ(result.Status, c.Status);
        // An error text goes with Unreadable and with no other status, so a caller can't rely on
        // it for Empty or NotAList.
        EXPECT_EQ(result.Error.empty(), c.Status != TExchangeRead::Unreadable) << result.Error;
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.ItemAt(0)->Title, "Old");
    }
}

TEST_F(ExchangeFile, ItemFileAndExchangeFileAreOneFormat) {
    TToDoList items;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TToDoItem;
        // IDs run 10, 9, 8, so reading that sorted by ID instead of keeping the file's order would
        // show up.
        item->ID = 10 - i;
        // The title holds a field's opening marker and a line break. Written as they are, the
        // first could be taken for a priority and the second would split the item over two lines.
        item->Title = "Item <prio>" + std::to_string(i) + "\r\nsecond line";
        item->Deadline = 45000.75;
        items.Add(item);
    }
    const std::string listCfg = (Dir / "list.cfg").string();
    ASSERT_TRUE(items.SaveTo(listCfg));
    TToDoList read;
    ASSERT_EQ(ReadExchangeFile(listCfg, read).Status, TExchangeRead::Read);
    // Comparing the formatted text covers every field that is stored, without naming each one.
    EXPECT_EQ(read.FormatText(), items.FormatText());
    // And back: what an exchange file holds, an item list reads as its own file.
    const std::string sav = (Dir / "copy.sav").string();
    ASSERT_TRUE(read.SaveTo(sav));
    EXPECT_EQ(TToDoList(sav).FormatText(), items.FormatText());
}

TEST(ExchangeIDs, NextFreeIDsAreTheLowestFreeInTurn) {
    // {5} with a count of 7 gives 0 to 4, steps over 5 and goes on with 6 and 7. In the row with
    // -1 and 2147483647, negative IDs and duplicates take up no place, and the largest int must
    // not upset the search: 1, 3 and 4 are free.
    const struct {
        std::vector<int> Have;
        int Count;
        std::vector<int> Want;
    } cases[] = {
        {{0, 1, 3}, 3, {2, 4, 5}},
        {{}, 3, {0, 1, 2}},
        {{5}, 2, {0, 1}},
        {{5}, 7, {0, 1, 2, 3, 4, 6, 7}},
        {{-1, 0, 0, 2, 2147483647}, 3, {1, 3, 4}},
        {{0, 1}, 0, {}},
    };
    for (const auto& c : cases) {
        TToDoList list;
        for (int id : c.Have) {
            auto* item = new TToDoItem;
            item->ID = id;
            list.Add(item);
        }
        EXPECT_EQ(NextFreeIDs(list, c.Count), c.Want) << "count " << c.Count;
    }
}

TEST(ExchangeIDs, OnePassGivesWhatNextFreeIDPerItemGives) {
    // The fixed seed makes every run use the same lists, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        TToDoList list;
        const int have = static_cast<int>(random() % 40);
        for (int i = 0; i < have; ++i) {
            auto* item = new TToDoItem;
            // IDs fall between -5 and 54, close enough together that gaps, duplicates and negative
            // values all turn up.
            item->ID = static_cast<int>(random() % 60) - 5;
            list.Add(item);
        }
        const int count = static_cast<int>(random() % 30);
        // The IDs are worked out before the loop adds anything. The loop then takes the slow way:
        // it asks for the next ID, adds an item with it, and asks again, so each answer depends on
        // the items added before.
        const std::vector<int> ids = NextFreeIDs(list, count);
        ASSERT_EQ(static_cast<int>(ids.size()), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(ids[static_cast<size_t>(i)], list.NextFreeID()) << "round " << round;
            auto* item = new TToDoItem;
            item->ID = list.NextFreeID();
            list.Add(item);
        }
    }
}

} // namespace
