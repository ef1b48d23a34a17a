/*
 * Checks how loaded items are merged into the program's lists, which export format a file name
 * selects, and what text an export produces. The merge tests share a fixture with a full list, a
 * shown list and a list of loaded items, and pass all three to TakeLoadedItems, which changes them
 * in place. The export tests fill a list, freeze the clock and compare the exporter's result with
 * stored files or with literal text.
 */
#include "model/ListExchange.h"

#include "data/DateFormat.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The item comes back as a raw pointer, which the callers hand straight to a list's Add.
TToDoItem* NewItem(int id, const char* title, int category) {
    return Item().Id(id).Title(title).Category(category).New();
}

std::vector<int> IDs(const TToDoList& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.ItemAt(i)->ID);
    return ids;
}

std::vector<std::string> Titles(const TToDoList& list) {
    std::vector<std::string> titles;
    for (int i = 0; i < list.Count(); ++i)
        titles.push_back(list.ItemAt(i)->Title);
    return titles;
}

// The numbers 0, 1 and 3 are taken at the start, so 2 is a gap that an append has to fill before
// it goes on at 4. Item 1 is in All but not in Cur, which reveals whether an append rebuilds the
// shown list or just extends it.
class TakeLoaded : public ::testing::Test {
protected:
    TakeLoaded() {
        auto* hidden = new TCategoryItem;
        hidden->ID = 1;
        hidden->Name = "Hidden";
        hidden->ParentID = -1;
        hidden->Shown = false;
        Categories.Add(hidden);
        for (int id : {0, 1, 3}) {
            All.Add(NewItem(id, ("old " + std::to_string(id)).c_str(), -1));
            if (id != 1) // as if a filter left it out
                Cur.Add(All.ItemAt(All.Count() - 1));
        }
        // The file's own identifiers never count.
        Loaded.Add(NewItem(0, "new a", -1));
        Loaded.Add(NewItem(3, "new b", 1));
        Loaded.Add(NewItem(0, "new c", 5)); // a category that does not exist here
    }

    TSettings Settings;
    TCategoryList Categories;
    TToDoList All;
    // Cur holds the same item pointers as All, so it is created as a list that refers to its
    // items.
    TToDoList Cur{std::string(), TOwnership::Refers};
    TToDoList Loaded;
};

TEST_F(TakeLoaded, AppendGivesTheLowestFreeIdentifiersAndShowsOnlyShownCategories) {
    TakeLoadedItems(Loaded, true, All, Cur, Settings, Categories);
    // The loaded items carried 0, 3 and 0, but get 2, 4 and 5 in their file order, behind the old
    // items, whose numbers stay as they were.
    EXPECT_EQ(IDs(All), (std::vector<int>{0, 1, 3, 2, 4, 5}));
    EXPECT_EQ(Titles(All),
              (std::vector<std::string>{"old 0", "old 1", "old 3", "new a", "new b", "new c"}));
    // The item of the hidden category is kept but not shown; the filtered-out
    // old item stays out.
    EXPECT_EQ(Titles(Cur), (std::vector<std::string>{"old 0", "old 3", "new a", "new c"}));
    EXPECT_EQ(All.ItemAt(4)->CategoryID, 1);
    EXPECT_EQ(All.ItemAt(5)->CategoryID, 5);
    // The items have moved to All, so the source list must end up empty and not hold the same
    // pointers too.
    EXPECT_EQ(Loaded.Count(), 0);
}

TEST_F(TakeLoaded, AnAppendedCopyOfAnItemHereLosesItsUidAndALoadKeepsThem) {
    All.ItemAt(0)->Uid = "u-old";
    Loaded.ItemAt(0)->Uid = "u-old"; // the same item, saved and appended back
    Loaded.ItemAt(1)->Uid = "u-new";
    Loaded.ItemAt(2)->Uid = "u-new"; // twice in one file
    // The first loaded item repeats "u-old" from All and loses its Uid, the second brings in
    // "u-new" and keeps it, and the third repeats that one and ends with an empty Uid.
    TakeLoadedItems(Loaded, true, All, Cur, Settings, Categories);
    EXPECT_EQ(All.ItemAt(0)->Uid, "u-old");
    EXPECT_EQ(All.ItemAt(3)->Uid, "");
    EXPECT_EQ(All.ItemAt(4)->Uid, "u-new");
    EXPECT_EQ(All.ItemAt(5)->Uid, "");

    TToDoList again;
    again.Add(NewItem(0, "again", -1));
    again.ItemAt(0)->Uid = "u-old";
    // A load drops the old items, so their Uids must not count as taken. Otherwise the reloaded
    // item would lose "u-old" to an item that is going away.
    TakeLoadedItems(again, false, All, Cur, Settings, Categories);
    EXPECT_EQ(All.ItemAt(0)->Uid, "u-old");
}

TEST_F(TakeLoaded, LoadReplacesEveryItemAndNumbersFromZero) {
    // With the setting left alone, "new a" and "new c" would be shown, as in the append test.
    Settings.ShowUncateged = false;
    TakeLoadedItems(Loaded, false, All, Cur, Settings, Categories);
    EXPECT_EQ(IDs(All), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Titles(All), (std::vector<std::string>{"new a", "new b", "new c"}));
    // Without category, hidden category, unknown category: none is shown now.
    EXPECT_EQ(Cur.Count(), 0);
    EXPECT_EQ(Loaded.Count(), 0);
}

TEST(ExportFormat, TheFileExtensionWinsOverTheChosenType) {
    const struct {
        const char* Path;
        TExportFormat Chosen;
        TExportFormat Want;
    } cases[] = {
        {"/home/a/list.md", TExportFormat::Text, TExportFormat::Markdown},
        {"/home/a/LIST.MD", TExportFormat::Text, TExportFormat::Markdown},
        {"/home/a/list.txt", TExportFormat::Markdown, TExportFormat::Text},
        {"/home/a/list", TExportFormat::Markdown, TExportFormat::Markdown},
        {"/home/a/list.text", TExportFormat::Text, TExportFormat::Text},
        {"/home/a.md/list", TExportFormat::Text, TExportFormat::Text},
        {"md", TExportFormat::Text, TExportFormat::Text},
        {"/home/a/tasks.ICS", TExportFormat::Text, TExportFormat::Calendar},
        {"/home/a/todo.txt", TExportFormat::Text, TExportFormat::TodoTxt},
        {"/home/a/TODO.TXT", TExportFormat::Markdown, TExportFormat::TodoTxt},
        {"/home/a/mytodo.txt", TExportFormat::Calendar, TExportFormat::Text},
        // The todo.txt type keeps any .txt name.
        {"/home/a/work.txt", TExportFormat::TodoTxt, TExportFormat::TodoTxt},
        {"/home/a/work.md", TExportFormat::TodoTxt, TExportFormat::Markdown},
        {"/home/a/work", TExportFormat::Calendar, TExportFormat::Calendar},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFormatFor(c.Path, c.Chosen), c.Want) << c.Path;
}

// A fixed list as the window would show it on Tuesday, 14 May 2024, at noon,
// with the default fields plus the edit time.
class ListExport : public ::testing::Test {
protected:
    ListExport() {
        Category().Id(1).Name("Work").AddTo(Categories);
        Category().Id(2).Name("Reports & <Notes>").Parent(1).AddTo(Categories);
        Settings.EditionShow = true;
        Add(NewItem(0, "Write the quarterly report", 2), 40, EncodeDateTime(2024, 5, 15, 17, 0),
            true);
        Add(NewItem(1, "Call *Anna* about [the] party_2 & `#1` | ~soon~ \\ ok", -1), 100, 0, false);
        // Combines a line break inside the title, a category number that is not in Categories and
        // a deadline four days before the clock's date.
        Add(NewItem(2, "Pay the bills\r\nbefore Friday", 7), 0, EncodeDateTime(2024, 5, 10, 9, 0),
            true);
        // An empty title, with a deadline later on the clock's own day.
        Add(NewItem(3, "", -1), 0, EncodeDateTime(2024, 5, 14, 23, 0), true);
        // Markup only at a line's start, or only before some characters.
        Add(NewItem(4, "# Invoice #2026-117 for <b>a_b</b> & c>d", -1), 0, 0, false);
        Add(NewItem(5, "1. Home > Garden &amp; snake_case \\d", -1), 0, 0, false);
        List.ItemAt(0)->Priority = 70;
        List.ItemAt(4)->Priority = 90;
        List.ItemAt(4)->Highlight = true;
    }
    void Add(TToDoItem* item, int progress, double deadline, bool hasDeadline) {
        item->Progress = progress;
        item->Deadline = deadline;
        item->HasDeadline = hasDeadline;
        item->Edited = EncodeDateTime(2024, 5, 2, 8, 30);
        List.Add(item);
    }
    static std::string Golden(const char* name) {
        // Binary mode keeps the line endings as stored, so the comparison is exact to the byte. A
        // file that cannot be opened gives an empty string, which the callers rule out before they
        // compare.
        std::ifstream in(std::string(TICKWELL_SOURCE_DIR) + "/tests/model/golden/" + name,
                         std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TSettings Settings;
    TCategoryList Categories;
    TToDoList List;
    TFixedClock Clock{EncodeDateTime(2024, 5, 14, 12, 0)};
    // Must stay below the members it is built from, because members are initialised in the order
    // of their declaration. The lambda reads the date format at the time of the call.
    TItemTextContext Context{Settings, Categories, Clock, [this](double value) {
                                 return FormatDateTime(Settings.DateTimeFormat, value,
                                                       TDateLocaleData());
                             }};
};

TEST_F(ListExport, TextMatchesTheGoldenFile) {
    const std::string golden = Golden("list_export.txt");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ExportListText(List, TExportFormat::Text, Context), golden);
}

TEST_F(ListExport, MarkdownMatchesTheGoldenFile) {
    const std::string golden = Golden("list_export.md");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ExportListText(List, TExportFormat::Markdown, Context), golden);
}

TEST_F(ListExport, AnEmptyListGivesAnEmptyFileAndNoFieldGivesTitlesAndBarsOnly) {
    TToDoList none(std::string(), TOwnership::Refers);
    EXPECT_EQ(ExportListText(none, TExportFormat::Text, Context), "");
    EXPECT_EQ(ExportListText(none, TExportFormat::Markdown, Context), "");
    // Context already exists here, yet the export must follow this change, so it has to work on
    // the fixture's own Settings. The cast needs the fields from ifDeadline to ifEdition to have
    // consecutive values.
    for (int f = ifDeadline; f <= ifEdition; ++f)
        Settings.FieldShow(static_cast<TItemField>(f)) = false;
    TToDoList two(std::string(), TOwnership::Refers);
    two.Add(List.ItemAt(0));
    two.Add(List.ItemAt(1));
    // The fixture does not set Highlight on the first item, so its "yes" has to be worked out; its
    // deadline is 29 hours after the clock. A blank line separates the items and none follows the
    // last.
    EXPECT_EQ(
        ExportListText(two, TExportFormat::Text, Context),
        "Write the quarterly report\nProgress: 40 % done\nPriority: high\nHighlighted: yes\n\n"
        "Call *Anna* about [the] party_2 & `#1` | ~soon~ \\ ok\nProgress: 100 % done\n"
        "Priority: very low\n");
}

} // namespace
