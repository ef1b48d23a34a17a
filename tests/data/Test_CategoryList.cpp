/*
 * Checks how a category list is turned into tagged text and read back, how paths are built by
 * climbing parent ids, and in which order names are listed. Make builds most lists from short
 * rows; the format tests then pass them through FormatText and ParseText and compare the fields.
 * Parsing is also given text that FormatText would not write itself, with absent or unknown tags.
 */
#include "data/Class_CategoryList.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Adds one item per row of name, parent id and own id, in row order. Uid stays unset, which is why
// the text expected from such a list has no uid tag.
std::unique_ptr<TCategoryList> Make(std::initializer_list<std::tuple<const char*, int, int>> rows) {
    auto list = std::make_unique<TCategoryList>();
    for (const auto& [name, parent, id] : rows) {
        auto* c = new TCategoryItem;
        c->Name = name;
        c->ParentID = parent;
        c->ID = id;
        c->Shown = true;
        list->Add(c);
    }
    return list;
}

TEST(CategoryListFormat, ExampleLineIsWrittenAndRead) {
    const std::string line = "<fd>Work</fd><parid>-1</parid><id>0</id><shw>1</shw>";
    auto list = Make({{"Work", -1, 0}});
    EXPECT_EQ(list->FormatText(), line + "\r\n");
    TCategoryList back;
    back.ParseText(line + "\r\n");
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.CategoryAt(0)->Name, "Work");
    EXPECT_EQ(back.CategoryAt(0)->ParentID, -1);
    EXPECT_EQ(back.CategoryAt(0)->ID, 0);
    EXPECT_TRUE(back.CategoryAt(0)->Shown);
}

TEST(CategoryListFormat, TheUidAndANewerVersionsFieldsAreKept) {
    const std::string line = "<fd>Work</fd><parid>-1</parid><id>0</id><shw>1</shw>";
    TCategoryList list;
    list.ParseText(line + "<colour>red</colour><uid>c-1</uid>\r\n");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.CategoryAt(0)->Name, "Work");
    EXPECT_EQ(list.CategoryAt(0)->Uid, "c-1");
    EXPECT_EQ(list.CategoryAt(0)->Extra, "<colour>red</colour>");
    // The unknown tag stood before the uid when read and comes after it when written: its content
    // is kept, its position is not.
    EXPECT_EQ(list.FormatText(), line + "<uid>c-1</uid><colour>red</colour>\r\n");
    // The result tells whether an id had to be given: false while "c-1" is there, true once it is
    // cleared.
    EXPECT_FALSE(GiveMissingUids(list));
    list.CategoryAt(0)->Uid.clear();
    EXPECT_TRUE(GiveMissingUids(list));
    EXPECT_EQ(list.CategoryAt(0)->Uid.size(), 36u);
}

TEST(CategoryListFormat, MissingTagsGiveDefaultsAndMarkersInNamesSurvive) {
    TCategoryList list;
    list.ParseText("<id>4</id>\r\n");
    // An absent parent tag gives 0, not the -1 that the top-level rows use.
    EXPECT_EQ(list.CategoryAt(0)->ParentID, 0);
    EXPECT_FALSE(list.CategoryAt(0)->Shown);
    EXPECT_EQ(list.CategoryAt(0)->Name, "");

    // Written raw, the first name would end at "a" and the second would split its line in two, so
    // both must come back whole and Count must stay 2.
    auto odd = Make({{"a</fd><shw>1</shw>", -1, 2}, {"line\nbreak", -1, 3}});
    TCategoryList back;
    back.ParseText(odd->FormatText());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.CategoryAt(0)->Name, "a</fd><shw>1</shw>");
    EXPECT_EQ(back.CategoryAt(0)->ID, 2);
    EXPECT_EQ(back.CategoryAt(1)->Name, "line\nbreak");
}

TEST(CategoryListPath, PathsOverParentsMissingParentsAndCycles) {
    auto list = Make({{"Home", -1, 0},
                      {"Garden", 0, 1},
                      {"Roses", 1, 2},
                      {"Orphan", 42, 3},
                      {"", -1, 4},
                      {"UnderEmpty", 4, 5},
                      {"LoopA", 7, 6},
                      {"LoopB", 6, 7},
                      {"Self", 8, 8}});
    // Id 2 climbs 2, 1, 0 and stops at parent -1. An unnamed parent adds neither text nor
    // separator, so id 5 gives "UnderEmpty". In the loop, id 6 climbs to 7, whose parent is 6
    // again; the climb ends there with "LoopB > LoopA".
    const std::pair<int, const char*> cases[] = {
        {-1, ""},      {99, ""},          {0, "Home"},          {2, "Home > Garden > Roses"},
        {3, "Orphan"}, {5, "UnderEmpty"}, {6, "LoopB > LoopA"}, {7, "LoopA > LoopB"},
        {8, "Self"},
    };
    for (const auto& [id, path] : cases)
        EXPECT_EQ(list->CategoryPath(id), path) << id;
}

TEST(CategoryListNames, ListNamesFollowsListOrder) {
    // The old entry must go even when the list is empty, so ListNames replaces the vector's
    // content and does not append.
    std::vector<std::string> names{"stale"};
    TCategoryList().ListNames(names);
    EXPECT_TRUE(names.empty());
    Make({{"B", -1, 1}, {"A", -1, 0}})->ListNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
}

} // namespace
