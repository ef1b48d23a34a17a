#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"
#include "data/DataFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DataFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tickwell-datafile-XXXXXX").string();
        Dir = mkdtemp(pattern.data());
        Path = (Dir / "list.cfg").string();
    }
    void TearDown() override { fs::remove_all(Dir); }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static ino_t Inode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    TDataFile File() {
        return TDataFile(Path, [this](const std::string& m) { Reports.push_back(m); });
    }

    fs::path Dir;
    std::string Path;
    std::vector<std::string> Reports;
};

const std::string Line = "<id>1</id><Ttl>Milk</Ttl>\r\n";

TEST_F(DataFile, WritesOnlyWhatDiffersFromTheDisk) {
    TDataFile file = File();
    // A missing file is made.
    ASSERT_TRUE(file.Save(Line));
    EXPECT_EQ(Read(Path), Line);
    // The same content again is no write: another writer's change survives,
    // and a change is not written over it before it was merged.
    Write(Path, "outside");
    EXPECT_TRUE(file.Save(Line));
    EXPECT_EQ(Read(Path), "outside");
    EXPECT_FALSE(file.Save(Line + Line));
    EXPECT_TRUE(file.ChangedOutside());
    EXPECT_EQ(Read(Path), "outside");
    std::string outside;
    ASSERT_EQ(file.CheckDisk(&outside), TDataFile::TDisk::Changed);
    file.TakeOutside(outside);
    EXPECT_TRUE(file.Save(Line + Line));
    EXPECT_FALSE(file.ChangedOutside());
    EXPECT_EQ(Read(Path), Line + Line);
    // The end makes a file that went missing, though its content is unchanged.
    fs::remove(Path);
    EXPECT_TRUE(file.Save(Line + Line));
    EXPECT_FALSE(fs::exists(Path));
    EXPECT_TRUE(file.Save(Line + Line, TSaveWhen::ChangedOrMissing));
    EXPECT_EQ(Read(Path), Line + Line);
}

// The baseline from the bytes as read: content in the program's own form of
// an older file is no change (asked of the canonical form once), the disk
// still holds what was read, and a real change is written.
TEST_F(DataFile, ReadBytesAreTheBaselineAndTheirOwnFormIsNoChange) {
    const std::string older = "<id>1</id><Ttl>Milk</Ttl>\n";
    Write(Path, older);
    const ino_t inode = Inode(Path);
    TDataFile file = File();
    int formed = 0;
    file.TakeReadText(older, [&formed](std::string_view read) {
        ++formed;
        EXPECT_EQ(read, "<id>1</id><Ttl>Milk</Ttl>\n");
        return Line;
    });
    file.NoteDisk();
    EXPECT_TRUE(file.Save(older));
    EXPECT_EQ(formed, 0); // the bytes themselves need no form
    EXPECT_TRUE(file.Save(Line));
    EXPECT_TRUE(file.Save(Line));
    EXPECT_EQ(formed, 1);
    EXPECT_EQ(Inode(Path), inode);
    EXPECT_EQ(Read(Path), older);
    EXPECT_EQ(file.BaseText(), older);
    EXPECT_EQ(file.CheckDisk(nullptr), TDataFile::TDisk::Same);
    ASSERT_TRUE(file.Save(Line + Line));
    EXPECT_EQ(Read(Path), Line + Line);
    // Written since: the read file's form no longer stands for the disk.
    ASSERT_TRUE(file.Save(Line));
    EXPECT_EQ(Read(Path), Line);
    EXPECT_EQ(formed, 1);
    EXPECT_EQ(file.Writes(), 2U);
}

TEST_F(DataFile, TellsAnotherWritersChangeUntilItIsTaken) {
    Write(Path, Line);
    TDataFile file = File();
    file.TakeBaseline(Line);
    file.NoteDisk();
    std::string text;
    EXPECT_EQ(file.CheckDisk(&text), TDataFile::TDisk::Same);
    // Touched, or rewritten with the same content: nothing to merge.
    Write(Path, Line);
    EXPECT_EQ(file.CheckDisk(&text), TDataFile::TDisk::Same);
    // A sync tool renames a new version over the file.
    const std::string other = Line + "<id>2</id><Ttl>Bread</Ttl>\r\n";
    Write(Path + ".tmp", other);
    fs::rename(Path + ".tmp", Path);
    ASSERT_EQ(file.CheckDisk(&text), TDataFile::TDisk::Changed);
    EXPECT_EQ(text, other);
    // Not taken yet (the window could not merge it now): still there.
    EXPECT_EQ(file.CheckDisk(&text), TDataFile::TDisk::Changed);
    file.TakeOutside(text);
    EXPECT_EQ(file.BaseText(), other);
    EXPECT_EQ(file.CheckDisk(&text), TDataFile::TDisk::Same);
    EXPECT_TRUE(file.Save(other)) << "what the disk holds is no write";
    EXPECT_EQ(file.Writes(), 0u);
    fs::remove(Path);
    EXPECT_EQ(file.CheckDisk(&text), TDataFile::TDisk::Missing);
}

TEST_F(DataFile, TheBaseOfAMergeIsAVersionTheOtherWriterCanHaveSeen) {
    Write(Path, "read");
    TDataFile file = File();
    file.TakeBaseline("read");
    file.NoteDisk();
    // Saves in quick succession, as the autosave makes them.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(file.Save("version " + std::to_string(i)));
    struct stat st {};
    ASSERT_EQ(::stat(Path.c_str(), &st), 0);
    const long long written = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
    const long long second = 1'000'000'000LL;
    // Made long after our saves: it saw them.
    EXPECT_EQ(file.BaseTextFor(written + 60 * second), "version 7");
    // Made a moment after them: it may not have seen any, so the base is
    // what was read, which the quick saves did not push out.
    EXPECT_EQ(file.BaseTextFor(written + 10 * second), "read");
    EXPECT_EQ(file.BaseTextFor(written - 100 * second), "read");
    // The versions kept after that base, which it may have seen after all.
    const std::vector<std::string_view> newer =
        file.NewerVersions(file.BaseTextFor(written + 10 * second));
    EXPECT_EQ(newer.size(), 3u);
    EXPECT_EQ(newer.back(), "version 7");
    EXPECT_TRUE(file.NewerVersions(file.BaseTextFor(written + 60 * second)).empty());
    // Taking another writer's version starts again from it.
    file.TakeOutside("theirs");
    EXPECT_EQ(file.BaseTextFor(written + 60 * second), "theirs");
}

TEST_F(DataFile, LongVersionsComeBackWholeAsMergeBases) {
    // Long enough to be packed on another thread.
    auto version = [](int n) {
        std::string text;
        while (text.size() < 400 * 1024)
            text += "<id>" + std::to_string(text.size()) + "</id><prog>" + std::to_string(n) +
                    "</prog>\r\n";
        return text;
    };
    Write(Path, version(0));
    TDataFile file = File();
    file.TakeReadText(version(0), nullptr);
    file.NoteDisk();
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(file.Save(version(i)));
    EXPECT_TRUE(file.Unchanged(version(3)));
    EXPECT_EQ(file.BaseText(), version(3));
    const long long later = 4'000'000'000'000'000'000LL;
    EXPECT_EQ(file.BaseTextFor(later), version(3));
    const std::string& first = file.BaseTextFor(0);
    EXPECT_EQ(first, version(0));
    const std::vector<std::string_view> newer = file.NewerVersions(first);
    ASSERT_EQ(newer.size(), 3u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(newer[static_cast<size_t>(i - 1)], version(i));
}

TEST_F(DataFile, WithoutABaselineTheDiskDecides) {
    Write(Path, Line);
    const ino_t before = Inode(Path);
    TDataFile file = File();
    EXPECT_TRUE(file.Save(Line));
    EXPECT_EQ(Inode(Path), before); // not replaced
    EXPECT_TRUE(file.HasBaseline());

    TDataFile other = File();
    other.TakeBaseline(Line);
    EXPECT_TRUE(other.Unchanged(Line));
    EXPECT_FALSE(other.Unchanged(Line + Line));
}

TEST_F(DataFile, AnUnreadableFileIsNeverWritten) {
    Write(Path, "kept");
    TDataFile file = File();
    file.MarkUnreadable("Permission denied");
    EXPECT_TRUE(file.Save(Line, TSaveWhen::ChangedOrMissing));
    EXPECT_EQ(Read(Path), "kept");
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("will not be overwritten"), std::string::npos);
}

TEST_F(DataFile, APartlyReadFileIsKeptOnceBeforeItsFirstOverwrite) {
    Write(Path, "partly read");
    TDataFile file = File();
    file.KeepBeforeOverwrite("holds a NUL byte");
    ASSERT_TRUE(file.Save(Line));
    EXPECT_EQ(Read(Path + ".bak"), "partly read");
    EXPECT_EQ(Read(Path), Line);
    ASSERT_TRUE(file.Save(Line + Line));
    EXPECT_EQ(Read(Path + ".bak"), "partly read"); // the second write keeps nothing
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("copied to " + Path + ".bak"), std::string::npos);
}

TEST_F(DataFile, AFileThatCannotBeKeptIsNotOverwritten) {
    Write(Path, "partly read");
    fs::create_directory(Path + ".bak"); // the copy cannot replace a folder
    TDataFile file = File();
    file.KeepBeforeOverwrite("holds a NUL byte");
    EXPECT_FALSE(file.Save(Line));
    EXPECT_FALSE(file.Save(Line));
    EXPECT_EQ(Read(Path), "partly read");
    EXPECT_EQ(Reports.size(), 1u); // the same failure is told once
}

TEST_F(DataFile, AReadOnlyFileIsKept) {
    Write(Path, Line);
    ::chmod(Path.c_str(), 0444);
    TDataFile same = File();
    same.TakeBaseline("something else");
    EXPECT_TRUE(same.Save(Line)); // holds our content: no failure
    EXPECT_TRUE(same.Save(Line));
    EXPECT_EQ(Reports.size(), 1u);
    TDataFile differs = File();
    EXPECT_FALSE(differs.Save(Line + Line));
    EXPECT_EQ(Read(Path), Line);
}

TEST_F(DataFile, AFailedWriteIsToldOnceUnlessAskedAgain) {
    TDataFile file(Dir.string() + "/missing/list.cfg",
                   [this](const std::string& m) { Reports.push_back(m); });
    EXPECT_FALSE(file.Save(Line));
    EXPECT_FALSE(file.Save(Line));
    EXPECT_EQ(Reports.size(), 1u);
    EXPECT_FALSE(file.Save(Line, TSaveWhen::ChangedOrMissing));
    EXPECT_EQ(Reports.size(), 2u);
}

TEST_F(DataFile, ListFilesAreGuardedByWhatReadingFound) {
    struct Case {
        const char* Name;
        std::string Content; // empty: a folder in the file's place
        bool Protected;
        bool Keep;
    } cases[] = {
        {"a list", Line, false, false},
        {"a NUL byte", Line + std::string("\0", 1) + Line, false, true},
        {"no item line", "a letter put here by mistake\r\nsecond line\r\n", false, true},
        {"not a file", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Path);
        if (c.Content.empty())
            fs::create_directory(Path);
        else
            Write(Path, c.Content);
        TToDoList list(Path);
        TDataFile file = File();
        GuardListFile(list, file);
        EXPECT_EQ(file.Protected(), c.Protected);
        EXPECT_EQ(file.WillKeep(), c.Keep);
    }
    // A category file holds no item fields, but its own.
    Write(Path, "<fd>Work</fd><parid>-1</parid><id>0</id><shw>1</shw>\r\n");
    TCategoryList categories(Path);
    TDataFile file = File();
    GuardListFile(categories, file);
    EXPECT_FALSE(file.WillKeep());
}

} // namespace
