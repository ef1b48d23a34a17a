/*
 * Checks how files are read and replaced: decoding of the encodings a file may have, refusal of
 * what is not a regular file, and writing through a temporary file that is renamed into place. To
 * see the order of the system calls, the program defines fsync and rename itself, notes each call
 * in a shared log and passes it on. The log grows in every test that writes, so a test that looks
 * at it must clear it first. Tests with files work in a new folder whose path is free of symbolic
 * links, as the logged paths are compared as text.
 */
#include "data/FileIO.h"

#include <gtest/gtest.h>

#include <iterator>

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// What the file calls of the system, in order: every fsync (by the path of
// its descriptor) and every rename (by its target). Calls go on to the real ones.
static std::vector<std::string> SystemCalls;

static std::string PathOfDescriptor(int fd) {
    char buffer[4096];
    // readlink writes no terminating NUL and returns the length, so the string is built from that
    // count. A failure gives an empty path.
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// A definition in the program itself is found before the C library's, so the code under test calls
// this one.
extern "C" int fsync(int fd) {
    SystemCalls.push_back("fsync " + PathOfDescriptor(fd));
    using Fn = int (*)(int);
    // RTLD_NEXT looks up the next definition after this one, the library's own; a plain call to
    // fsync would come back here without end.
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    // weakly_canonical also works when the target does not exist yet, as on the first write of a
    // file.
    SystemCalls.push_back("rename " + fs::weakly_canonical(to).string());
    using Fn = int (*)(const char*, const char*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

namespace {

class FileIO : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tickwell-fileio-XXXXXX").string();
        // The temporary folder may be reached through a symbolic link. The log holds resolved
        // paths, so Dir has to be resolved as well or the comparisons would fail.
        Dir = fs::canonical(mkdtemp(tmpl.data()));
    }
    void TearDown() override {
        std::error_code ec;
        // Only one test creates ro.cfg; the error code takes the failure in the others, where a
        // throwing call would end the teardown before the folder is removed.
        fs::permissions(Dir / "ro.cfg", fs::perms::owner_all, ec);
        fs::remove_all(Dir, ec);
    }
    std::string Path(const std::string& name) const { return (Dir / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path Dir;
};

TEST(FileText, DecodedLineByLineAndFromUtf16) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        bool cut;
    };
    const std::string cafe = "Caf\xC3\xA9";
    // In the Windows row, 0xE9 becomes é and 0x80 the euro sign, while the valid UTF-8 lines
    // around them stay untouched. In the big endian row, D83D and DE00 combine to 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600, and the lone DC00 becomes the replacement character. Some literals
    // are split because a hex escape would otherwise take in a following letter such as A or C.
    // Those with NULs pass their length.
    const Case cases[] = {
        {"UTF-8 stays", "<Ttl>" + cafe + "</Ttl>\r\n", "<Ttl>" + cafe + "</Ttl>\r\n", false},
        // One stray byte spoils only its own line.
        {"one Windows line among UTF-8 lines",
         "<Ttl>" + cafe + "</Ttl>\r\n<Ttl>Caf\xE9 \x80</Ttl>\r\n<Ttl>" + cafe + "</Ttl>",
         "<Ttl>" + cafe + "</Ttl>\r\n<Ttl>" + cafe + " \xE2\x82\xAC</Ttl>\r\n<Ttl>" + cafe +
             "</Ttl>",
         false},
        {"lone CR and LF end lines too", cafe + "\r\xE9\n" + cafe, cafe + "\r\xC3\xA9\n" + cafe,
         false},
        {"UTF-16 little endian",
         std::string("\xFF\xFE"
                     "C\0a\0f\0\xE9\0\r\0\n\0",
                     14),
         cafe + "\r\n", false},
        {"UTF-16 big endian, a pair and a lone surrogate",
         std::string("\xFE\xFF"
                     "\xD8\x3D\xDE\x00"
                     "\xDC\x00"
                     "\0A",
                     10),
         "\xF0\x9F\x98\x80\xEF\xBF\xBD"
         "A",
         false},
        {"UTF-16 ends at U+0000",
         std::string("\xFF\xFE"
                     "a\0\0\0b\0",
                     8),
         "a", true},
        {"NUL ends the text", std::string("<id>1</id>\r\n\0<id>2</id>\r\n", 24), "<id>1</id>\r\n",
         true},
    };
    for (const Case& c : cases) {
        bool cut = false;
        EXPECT_EQ(DecodeFileText(c.bytes, &cut), c.text) << c.name;
        EXPECT_EQ(cut, c.cut) << c.name;
    }
}

TEST_F(FileIO, MappedAndCopiedReadingAgreeOnEveryEncoding) {
    std::string big;
    for (int i = 0; big.size() < 100000; ++i)
        big += "<id>" + std::to_string(i) + "</id><Ttl>Caf\xC3\xA9</Ttl>\r\n";
    // The first file has its one Windows line between two long stretches of UTF-8, so a reader
    // that judged only the beginning or the end would miss it.
    const std::pair<const char*, std::string> files[] = {
        {"mixed.cfg", big + "<Ttl>Caf\xE9</Ttl>\r\n" + big},
        {"utf16.cfg", std::string("\xFF\xFE"
                                  "x\0y\0",
                                  6)},
        {"nul.cfg", big + std::string("\0rest", 5)},
    };
    for (const auto& [name, bytes] : files) {
        Write(name, bytes);
        TTextFileView view(Path(name));
        TReadResult read = ReadTextFile(Path(name));
        bool cut = false;
        // Decoding the same bytes in memory gives the expected text, so the two readers are held
        // to a third result and not just to each other.
        std::string expected = DecodeFileText(bytes, &cut);
        EXPECT_EQ(view.Text(), expected) << name;
        EXPECT_EQ(read.Text, expected) << name;
        EXPECT_EQ(view.CutAtNul(), cut) << name;
        EXPECT_EQ(read.CutAtNul, cut) << name;
    }
    EXPECT_TRUE(ReadTextFile(Path("nul.cfg")).CutAtNul);
}

TEST_F(FileIO, OnlyRegularFilesAreReadAndAFifoNeverBlocks) {
    // Nobody writes to this FIFO. An ordinary open for reading would wait for a writer, and the
    // test would hang instead of failing.
    ASSERT_EQ(mkfifo(Path("fifo.cfg").c_str(), 0600), 0);
    fs::create_directory(Path("folder.cfg"));
    for (const char* name : {"fifo.cfg", "folder.cfg"}) {
        TReadResult read = ReadTextFile(Path(name));
        EXPECT_EQ(read.Status, TReadStatus::Unreadable) << name;
        EXPECT_EQ(read.Error, "not a regular file") << name;
        TTextFileView view(Path(name));
        EXPECT_EQ(view.Status(), TReadStatus::Unreadable) << name;
        // Nor is such a file ever replaced.
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(Path(name), "x", &error)) << name;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    // A rename would have put a regular file in the FIFO's place, so its type shows that the
    // refused write really left it alone.
    struct stat st {};
    ASSERT_EQ(stat(Path("fifo.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(FileIO, FileWithoutWritePermissionIsNotReplaced) {
    // The mode bits are the rule: root, who could write anyway, is held by it too.
    Write("ro.cfg", "old");
    fs::permissions(Path("ro.cfg"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(HasNoWritePermission(Path("ro.cfg")));
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(Path("ro.cfg"), "new", &error));
    EXPECT_NE(error.find("no write permission"), std::string::npos) << error;
    EXPECT_EQ(Read("ro.cfg"), "old");
    // The refused write must not have loosened the mode on its way, so the bits are compared and
    // not only the content.
    EXPECT_EQ(fs::status(Path("ro.cfg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read);
    // Any write bit is permission enough, and the mode is kept.
    fs::permissions(Path("ro.cfg"), fs::perms::owner_read | fs::perms::group_write);
    // The owner still can't write here, only the group can, yet that one bit is enough. As the
    // file is replaced by a new one, its mode has to be carried over, which the last check
    // confirms.
    EXPECT_FALSE(HasNoWritePermission(Path("ro.cfg")));
    EXPECT_TRUE(WriteFileAtomic(Path("ro.cfg"), "new"));
    EXPECT_EQ(Read("ro.cfg"), "new");
    EXPECT_EQ(fs::status(Path("ro.cfg")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_write);
}

TEST_F(FileIO, AFileAnotherWriterPutThereIsNeverReplacedUnseen) {
    Write("list.cfg", "known");
    // Gets the path of the file that is about to be lost and says whether its content is the one
    // expected there; true lets the write stand.
    auto knownOnly = [](const std::string& replaced) {
        std::ifstream in(replaced, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text == "known";
    };
    // Starts out true so that the check below proves the call sets it to false.
    bool replaced = true;
    ASSERT_TRUE(WriteFileAtomic(Path("list.cfg"), "ours", knownOnly, &replaced));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Read("list.cfg"), "ours");
    // A sync tool renamed its version over ours since.
    Write("list.cfg", "theirs");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(Path("list.cfg"), "ours again", knownOnly, &replaced, &error));
    // The flag tells this refusal apart from an ordinary write error, which also returns false
    // with a message.
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read("list.cfg"), "theirs");
    for (const auto& entry : fs::directory_iterator(Dir))
        EXPECT_EQ(entry.path().filename(), "list.cfg") << "nothing left behind";
    // No file yet: nothing to replace.
    ASSERT_TRUE(WriteFileAtomic(Path("new.cfg"), "ours", knownOnly, &replaced));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(Read("new.cfg"), "ours");
}

TEST_F(FileIO, FolderIsSyncedAfterTheRename) {
    SystemCalls.clear();
    ASSERT_TRUE(WriteFileAtomic(Path("a.cfg"), "data"));
    ASSERT_EQ(SystemCalls.size(), 3u);
    // The temporary file lies in the target's own folder, as a rename can't cross file systems.
    // Its data is synced before the rename, so that a crash can't leave the final name on a file
    // without its content. Syncing the folder afterwards makes the rename itself last.
    EXPECT_EQ(SystemCalls[0].rfind("fsync " + Path(".tickwell-"), 0), 0u) << SystemCalls[0];
    EXPECT_EQ(SystemCalls[1], "rename " + Path("a.cfg"));
    EXPECT_EQ(SystemCalls[2], "fsync " + Dir.string());
    // Without syncing, neither is synced.
    SystemCalls.clear();
    ASSERT_TRUE(WriteFileAtomic(Path("a.cfg"), "data", nullptr, false));
    EXPECT_EQ(SystemCalls, std::vector<std::string>{"rename " + Path("a.cfg")});
}

TEST_F(FileIO, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
    // Only a name of ".tickwell-" and exactly six letters or digits is a leftover, which fits the
    // first two. The others have three or seven characters, a dot among the six, or no leading
    // dot.
    for (const char* name :
         {".tickwell-a1B2c3", ".tickwell-ZZZZZZ", ".tickwell-abc", ".tickwell-abcdefg",
          ".tickwell-ab.d3f", "tickwell-abcdef", "list.cfg"})
        Write(name, "x");
    // "folder" and "linkme" have six letters each, so these two names do match. They must stay
    // because they are a directory and a symbolic link, not regular files.
    fs::create_directory(Path(".tickwell-folder"));
    fs::create_symlink(Path("list.cfg"), Path(".tickwell-linkme"));
    EXPECT_EQ(RemoveLeftoverTempFiles(Dir.string()), 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Dir))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".tickwell-ab.d3f", ".tickwell-abc",
                                              ".tickwell-abcdefg", ".tickwell-folder",
                                              ".tickwell-linkme", "list.cfg", "tickwell-abcdef"}));
    EXPECT_EQ(RemoveLeftoverTempFiles(Path("missing")), 0);
}

} // namespace
