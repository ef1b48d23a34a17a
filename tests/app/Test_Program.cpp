#include "tests/support/DataText.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string ItemsFile =
    "<id>0</id><Ttl>Shown item</Ttl><categ>-1</categ><prio>50</prio><prog>10</prog>"
    "<crt>45000.25</crt><edt>45000.5</edt><hl>0</hl><deadl>45005</deadl><hasdead>1</hasdead>"
    "<expa>1</expa>\r\n"
    "<id>1</id><Ttl>Item in a hidden category</Ttl><categ>0</categ><prio>90</prio>"
    "<prog>100</prog><crt>45001.125</crt><edt>45001.125</edt><hl>1</hl><deadl>0</deadl>"
    "<hasdead>0</hasdead><expa>0</expa>\r\n"
    "<id>5</id><Ttl>Caf\xC3\xA9 &amp; more</Ttl><categ>1</categ><prio>0</prio><prog>0</prog>"
    "<crt>45002</crt><edt>45002</edt><hl>0</hl><deadl>45002.999988426</deadl>"
    "<hasdead>1</hasdead><expa>1</expa>\r\n";
const std::string CategoriesFile = "<fd>Hidden</fd><parid>-1</parid><id>0</id><shw>0</shw>\r\n"
                                   "<fd>Shown</fd><parid>0</parid><id>1</id><shw>1</shw>\r\n";

bool SomeoneListens(const fs::path& socketPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return listening;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
    }
    // Starts the program, waits until it runs, then ends it with SIGTERM.
    int RunAndTerminate(const fs::path& dataDir, const fs::path& err) {
        TProgram program(runtime, {"--data-dir", dataDir.string()}, err);
        if (!WaitFor([&] { return InstanceListening(runtime); }))
            return -2;
        program.Terminate();
        return program.Wait();
    }
    TTempDir tmp;
    fs::path runtime, data;
};

TEST_F(ProgramTest, FirstStartCreatesTheFolderAndThreeFiles) {
    fs::path nested = data / "deeper" / "still";
    ASSERT_EQ(RunAndTerminate(nested, tmp.Path / "err"), 0) << ReadFile(tmp.Path / "err");
    for (const char* name : {"list.cfg", "settings.cfg", "categories.cfg"})
        EXPECT_TRUE(fs::is_regular_file(nested / name)) << name;
    EXPECT_EQ(fs::file_size(nested / "list.cfg"), 0u);
    EXPECT_EQ(fs::file_size(nested / "categories.cfg"), 0u);
}

TEST_F(ProgramTest, EveryItemAndCategorySurvivesByteForByte) {
    fs::create_directories(data);
    TurnRemindersOff(data);
    WriteFile(data / "list.cfg", ItemsFile);
    WriteFile(data / "categories.cfg", CategoriesFile);
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0) << ReadFile(tmp.Path / "err");
    EXPECT_EQ(ReadFile(data / "list.cfg"), ItemsFile);
    EXPECT_EQ(ReadFile(data / "categories.cfg"), CategoriesFile);
    // A second round trip changes nothing either.
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0);
    EXPECT_EQ(ReadFile(data / "list.cfg"), ItemsFile);
}

TEST_F(ProgramTest, SecondStartNotifiesTheFirstAndWritesNothing) {
    fs::create_directories(data);
    WriteFile(data / "list.cfg", ItemsFile);
    TProgram first(runtime, {"--data-dir", data.string()}, tmp.Path / "first.err");
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));

    // What the running instance may have saved meanwhile must not be overwritten.
    const std::string savedMeanwhile = "<id>9</id><Ttl>saved by the first</Ttl>\r\n";
    WriteFile(data / "list.cfg", savedMeanwhile);
    {
        TProgram second(runtime, {"--data-dir", data.string()}, tmp.Path / "second.err");
        EXPECT_EQ(second.Wait(std::chrono::seconds(5)), 0);
    }
    EXPECT_EQ(ReadFile(data / "list.cfg"), savedMeanwhile);
    EXPECT_FALSE(fs::exists(data / "settings.cfg"));
    EXPECT_TRUE(WaitFor([&] {
        return ReadFile(tmp.Path / "first.err").find("is already loaded") != std::string::npos;
    }));
    EXPECT_TRUE(first.Running());
    first.Terminate();
    EXPECT_EQ(first.Wait(), 0);
}

TEST_F(ProgramTest, StartsTogetherOverADeadInstanceLeaveExactlyOneRunning) {
    fs::create_directories(data);
    const fs::path socket = runtime / "A85577AD-41CD-4254-9492-4CBF7329CF58";
    {
        // Killed outright, an instance leaves its socket behind.
        TProgram dead(runtime, {"--data-dir", data.string()}, tmp.Path / "dead.err");
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
    }
    ASSERT_TRUE(InstanceListening(runtime));
    // While someone holds the probe lock, no start may take the place.
    int lock = open((socket.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const fs::path errA = tmp.Path / "a.err", errB = tmp.Path / "b.err";
    TProgram a(runtime, {"--data-dir", data.string()}, errA);
    TProgram b(runtime, {"--data-dir", data.string()}, errB);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(SomeoneListens(socket));
    close(lock);

    int codeA = -1, codeB = -1;
    auto poll = [&] {
        if (codeA < 0)
            codeA = a.Wait(std::chrono::milliseconds(1));
        if (codeB < 0)
            codeB = b.Wait(std::chrono::milliseconds(1));
    };
    // Two that both took the dead one's place would both run on.
    ASSERT_TRUE(WaitFor([&] {
        poll();
        return codeA >= 0 || codeB >= 0;
    })) << ReadFile(errA)
        << ReadFile(errB);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    poll();
    ASSERT_NE(codeA < 0, codeB < 0) << "exactly one runs on";
    EXPECT_EQ(std::max(codeA, codeB), 0);
    TProgram& survivor = codeA < 0 ? a : b;
    const fs::path& survivorErr = codeA < 0 ? errA : errB;
    EXPECT_TRUE(SomeoneListens(socket));
    EXPECT_TRUE(WaitFor(
        [&] { return ReadFile(survivorErr).find("is already loaded") != std::string::npos; }));
    survivor.Terminate();
    EXPECT_EQ(survivor.Wait(), 0);
}

TEST_F(ProgramTest, UnwritableDataFolderIsReportedAndTheProgramEndsWithAFailure) {
    // A data path through a regular file holds for root as well.
    WriteFile(tmp.Path / "plainfile", "x");
    fs::path impossible = tmp.Path / "plainfile" / "data";
    // Ends all the same, but a script or session manager can tell.
    ASSERT_EQ(RunAndTerminate(impossible, tmp.Path / "err"), 1);
    std::string err = ReadFile(tmp.Path / "err");
    EXPECT_NE(err.find("cannot create the data folder"), std::string::npos) << err;
    for (const char* name : {"list.cfg", "settings.cfg", "categories.cfg"})
        EXPECT_NE(err.find(std::string("cannot write ") + (impossible / name).string()),
                  std::string::npos)
            << err;
}

TEST_F(ProgramTest, UnreadableListIsKeptAndTheOtherFilesAreWritten) {
    fs::create_directories(data / "list.cfg"); // unreadable as a file, even for root
    WriteFile(data / "list.cfg" / "inside", "keep me");
    WriteFile(data / "categories.cfg", CategoriesFile);
    WriteFile(data / "settings.cfg", "object TSettings\r\n  FirstTimeRun = False\r\n"
                                     "  CurListIDs.Strings = (\r\n    '5'\r\n    '0')\r\nend\r\n");
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0);
    std::string err = ReadFile(tmp.Path / "err");
    EXPECT_NE(err.find("cannot read " + (data / "list.cfg").string()), std::string::npos) << err;
    EXPECT_EQ(ReadFile(data / "list.cfg" / "inside"), "keep me");
    EXPECT_EQ(ReadFile(data / "categories.cfg"), CategoriesFile);
    // The current list names items of the file that could not be read: it
    // stays, so the window shows them again once the file can be read.
    EXPECT_NE(
        ReadFile(data / "settings.cfg").find("  CurListIDs.Strings = (\r\n    '5'\r\n    '0')"),
        std::string::npos)
        << ReadFile(data / "settings.cfg");
}

TEST_F(ProgramTest, FifoInPlaceOfTheListNeitherBlocksNorIsReplaced) {
    fs::create_directories(data);
    ASSERT_EQ(mkfifo((data / "list.cfg").c_str(), 0600), 0);
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0) << ReadFile(tmp.Path / "err");
    std::string err = ReadFile(tmp.Path / "err");
    EXPECT_NE(err.find("cannot read " + (data / "list.cfg").string() + ": not a regular file"),
              std::string::npos)
        << err;
    EXPECT_EQ(fs::status(data / "list.cfg").type(), fs::file_type::fifo);
}

TEST_F(ProgramTest, ListWithANulIsCopiedBeforeItIsOverwritten) {
    fs::create_directories(data);
    TurnRemindersOff(data);
    const std::string firstLine = ItemsFile.substr(0, ItemsFile.find("\r\n") + 2);
    const std::string bytes = firstLine + std::string(1, '\0') + ItemsFile;
    WriteFile(data / "list.cfg", bytes);
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0);
    EXPECT_EQ(ReadFile(data / "list.cfg.bak"), bytes);
    EXPECT_EQ(WithoutUids(ReadFile(data / "list.cfg")), firstLine);
    std::string err = ReadFile(tmp.Path / "err");
    EXPECT_NE(err.find((data / "list.cfg").string() + " holds a NUL byte"), std::string::npos)
        << err;
    EXPECT_NE(err.find("copied to " + (data / "list.cfg.bak").string()), std::string::npos) << err;
}

TEST_F(ProgramTest, FilesWithoutWritePermissionAreKept) {
    fs::create_directories(data);
    TurnRemindersOff(data);
    WriteFile(data / "list.cfg", ItemsFile);
    // Without FirstTimeRun the start changes the settings: they must be written.
    const std::string settings = "object TSettings\r\nend\r\n";
    WriteFile(data / "settings.cfg", settings);
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(data / "list.cfg", readOnly);
    fs::permissions(data / "settings.cfg", readOnly);
    // A change that cannot be saved ends the program with a failure.
    EXPECT_EQ(RunAndTerminate(data, tmp.Path / "err"), 1);
    std::string err = ReadFile(tmp.Path / "err");
    EXPECT_NE(err.find("cannot write " + (data / "settings.cfg").string() +
                       ": it has no write permission"),
              std::string::npos)
        << err;
    // What did not change is not written at all: no failure, nothing to tell.
    EXPECT_EQ(err.find((data / "list.cfg").string()), std::string::npos) << err;
    EXPECT_EQ(ReadFile(data / "list.cfg"), ItemsFile);
    EXPECT_EQ(ReadFile(data / "settings.cfg"), settings);
    EXPECT_EQ(fs::status(data / "list.cfg").permissions(), readOnly);
    fs::permissions(data / "settings.cfg", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0) << ReadFile(tmp.Path / "err");
    EXPECT_EQ(ReadFile(data / "list.cfg"), ItemsFile);
}

TEST_F(ProgramTest, TemporaryFilesOfAnInterruptedSaveGoOnlyOnceTheInstanceIsOurs) {
    fs::create_directories(data);
    WriteFile(data / ".tickwell-Ab12Cd", "half a list");
    WriteFile(data / ".tickwell-notes", "not ours");
    TProgram first(runtime, {"--data-dir", data.string()}, tmp.Path / "first.err");
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(data / ".tickwell-Ab12Cd"); }));
    EXPECT_TRUE(fs::exists(data / ".tickwell-notes"));
    // A second start must not touch what the running one may be writing.
    WriteFile(data / ".tickwell-Xy34Zw", "being written");
    {
        TProgram second(runtime, {"--data-dir", data.string()}, tmp.Path / "second.err");
        EXPECT_EQ(second.Wait(std::chrono::seconds(5)), 0);
    }
    EXPECT_TRUE(fs::exists(data / ".tickwell-Xy34Zw"));
    first.Terminate();
    EXPECT_EQ(first.Wait(), 0);
}

TEST_F(ProgramTest, WindowStateAndCurrentListAreStoredAtTheEnd) {
    // A first start (FirstTimeRun is on by default) changes the settings, so
    // they are written at the end with the window's state.
    fs::create_directories(data);
    TurnRemindersOff(data);
    WriteFile(data / "list.cfg", ItemsFile);
    WriteFile(data / "categories.cfg", CategoriesFile);
    WriteFile(data / "settings.cfg", "object TSettings\r\n"
                                     "  Left = 120\r\n  Top = 90\r\n  Width = 260\r\n"
                                     "  Height = 380\r\n"
                                     "  RolledUp = True\r\n  ButtonsHidden = True\r\n"
                                     "  CurListIDs.Strings = (\r\n    '5'\r\n    '7'\r\n"
                                     "    '0')\r\nend\r\n");
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0) << ReadFile(tmp.Path / "err");
    std::string settings = ReadFile(data / "settings.cfg");
    for (const char* line :
         {"  Left = 120\r\n", "  Top = 90\r\n", "  Width = 260\r\n", "  Height = 380\r\n",
          "  RolledUp = True\r\n", "  ButtonsHidden = True\r\n",
          "  CurListIDs.Strings = (\r\n    '5'\r\n    '0')\r\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
    EXPECT_EQ(ReadFile(data / "list.cfg"), ItemsFile);
    // AutoRun is on by default: the entry is written at the end, and a login
    // start uses the same data folder.
    std::string entry = ReadFile(runtime / "config" / "autostart" / "Tickwell.desktop");
    EXPECT_NE(entry.find("\" \"--data-dir\" \"" + data.string() + "\"\n"), std::string::npos)
        << entry;
}

// Place and size are kept in layout pixels: a larger font DPI or a scale factor
// neither grows them at each start nor puts the note off the screen.
TEST_F(ProgramTest, PlaceAndSizeStayTheSameAtAnotherScaleAndFontDpi) {
    fs::create_directories(data);
    TurnRemindersOff(data);
    // Whole on the offscreen screen (800 x 600 pixels) also at 1.5 times,
    // which a font DPI of 144 makes it too.
    const std::string place = "  Left = 10\r\n  Top = 10\r\n  Width = 260\r\n  Height = 300\r\n";
    WriteFile(data / "settings.cfg",
              "object TSettings\r\n" + place + "  FirstTimeRun = False\r\nend\r\n");
    const std::vector<std::pair<std::string, std::string>> environments[] = {
        {{"QT_FONT_DPI", "144"}},
        {{"QT_FONT_DPI", "144"}},
        {{"QT_SCALE_FACTOR", "1.5"}},
        {{"QT_SCALE_FACTOR", "1.5"}},
    };
    for (const auto& environment : environments) {
        // A first start changes the settings, so each end writes them.
        std::string text = ReadFile(data / "settings.cfg");
        const auto first = text.find("  FirstTimeRun = False\r\n");
        ASSERT_NE(first, std::string::npos) << text;
        text.erase(first, std::string("  FirstTimeRun = False\r\n").size());
        WriteFile(data / "settings.cfg", text);
        TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err", environment);
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
        program.Terminate();
        ASSERT_EQ(program.Wait(), 0) << ReadFile(tmp.Path / "err");
        const std::string settings = ReadFile(data / "settings.cfg");
        EXPECT_NE(settings.find(place), std::string::npos) << environment.back().first << "\n"
                                                           << settings;
        EXPECT_NE(settings.find("  FirstTimeRun = False\r\n"), std::string::npos) << settings;
    }
}

// The launcher must start this very file at log-in, wherever it was run from.
TEST_F(ProgramTest, AutostartEntryNamesTheProgramsRealPath) {
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err"), 0) << ReadFile(tmp.Path / "err");
    std::string entry = ReadFile(runtime / "config" / "autostart" / "Tickwell.desktop");
    std::string exec = "\nExec=\"" + fs::canonical(TICKWELL_BIN).string() + "\"";
    EXPECT_NE(entry.find(exec), std::string::npos) << entry;
}

TEST_F(ProgramTest, SortedOrderSurvivesARestart) {
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    auto item = [](int id, int priority) {
        return "<id>" + std::to_string(id) + "</id><Ttl>Item " + std::to_string(id) +
               "</Ttl><categ>-1</categ><prio>" + std::to_string(priority) +
               "</prio><prog>0</prog><crt>45000</crt><edt>45000</edt><hl>0</hl>"
               "<deadl>45005</deadl><hasdead>1</hasdead><expa>0</expa>\r\n";
    };
    fs::create_directories(data);
    TurnRemindersOff(data);
    WriteFile(data / "list.cfg", item(0, 10) + item(1, 90) + item(2, 50) + item(3, 70));
    // Item 1 is not shown; the window is 390 high at the screen's corner.
    WriteFile(data / "settings.cfg", "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                                     "  Width = 277\r\n  Height = 390\r\n"
                                     "  FirstTimeRun = False\r\n  AutoRun = False\r\n"
                                     "  CurListIDs.Strings = (\r\n    '2'\r\n    '0'\r\n"
                                     "    '3')\r\nend\r\n");
    {
        TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err",
                         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name}});
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }))
            << ReadFile(tmp.Path / "err");
        std::string window;
        ASSERT_TRUE(
            display.XDoTool("search --sync --onlyvisible --name \"^My To-Do List$\"", &window));
        window = window.substr(0, window.find('\n'));
        // The sort button sits at 83,359 (25 x 25); its menu opens below it, and
        // its first entry is "Sort by Priority".
        ASSERT_TRUE(display.XDoTool("mousemove --window " + window + " 95 371 click 1"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(display.XDoTool("key Down Return"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        program.Terminate();
        ASSERT_EQ(program.Wait(), 0) << ReadFile(tmp.Path / "err");
    }
    // Highest priority first; the shown items moved among the places they
    // held in the list, item 1 kept its place.
    const std::string sortedList = item(2, 50) + item(1, 90) + item(3, 70) + item(0, 10);
    const std::string sortedIDs = "  CurListIDs.Strings = (\r\n    '3'\r\n    '2'\r\n    '0')\r\n";
    EXPECT_EQ(WithoutUids(ReadFile(data / "list.cfg")), sortedList);
    EXPECT_NE(ReadFile(data / "settings.cfg").find(sortedIDs), std::string::npos)
        << ReadFile(data / "settings.cfg");
    // The next start shows the same order and keeps it.
    ASSERT_EQ(RunAndTerminate(data, tmp.Path / "err2"), 0) << ReadFile(tmp.Path / "err2");
    EXPECT_EQ(WithoutUids(ReadFile(data / "list.cfg")), sortedList);
    EXPECT_NE(ReadFile(data / "settings.cfg").find(sortedIDs), std::string::npos);
}

TEST_F(ProgramTest, CommandLineOptions) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* output;
    };
    const Case cases[] = {
        {{"--version"}, 0, "Tickwell 2.00"},
        {{"--help"}, 0, "--data-dir DIR"},
        {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"--data-dir"}, 2, "--data-dir needs a folder"},
    };
    for (const auto& c : cases) {
        fs::path out = tmp.Path / "out";
        std::vector<std::string> args = c.args;
        TProgram program(runtime, args, out);
        EXPECT_EQ(program.Wait(), c.code) << c.args[0];
        EXPECT_NE(ReadFile(out).find(c.output), std::string::npos) << ReadFile(out);
    }
    // Nothing is written by a start that ends at its command line.
    TProgram bad(runtime, {"--bogus", "--data-dir", data.string()}, tmp.Path / "bad.err");
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_FALSE(fs::exists(data));
    EXPECT_NE(ReadFile(tmp.Path / "bad.err").find("unknown option '--bogus'"), std::string::npos);
}

} // namespace

namespace {

TEST_F(ProgramTest, ACurrentListStoredForAnotherItemFileGivesWayToEveryItem) {
    std::string items;
    for (int id = 0; id < 5; ++id)
        items += "<id>" + std::to_string(id) + "</id><Ttl>Item " + std::to_string(id) +
                 "</Ttl><categ>-1</categ>\r\n";
    const std::string every = "  CurListIDs.Strings = (\r\n    '0'\r\n    '1'\r\n    '2'\r\n"
                              "    '3'\r\n    '4')\r\n";
    struct Case {
        const char* Name;
        std::string CurList;
        std::string Options;
    } cases[] = {
        // A load's new item file written, the settings not (the program was killed between).
        {"most of its items are gone", "'0'\r\n    '7'\r\n    '8'\r\n    '9'", ""},
        {"it was stored with another item file", "'0'\r\n    '1'", "[Data]\nCurListFor=123abc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(data);
        fs::create_directories(data);
        WriteFile(data / "list.cfg", items);
        WriteFile(data / "settings.cfg", "object TSettings\r\n  FirstTimeRun = False\r\n"
                                         "  CurListIDs.Strings = (\r\n    " +
                                             c.CurList + ")\r\nend\r\n");
        if (!c.Options.empty())
            WriteFile(data / "options.ini", c.Options);
        TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err");
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
        // The check of the item file waits for the window to be drawn.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        program.Terminate();
        ASSERT_EQ(program.Wait(), 0) << ReadFile(tmp.Path / "err");
        const std::string settings = ReadFile(data / "settings.cfg");
        EXPECT_NE(settings.find(every), std::string::npos) << settings;
        EXPECT_EQ(ReadFile(data / "list.cfg"), items);
        // Written with the settings: which item file their list belongs to.
        EXPECT_NE(ReadFile(data / "options.ini").find("CurListFor="), std::string::npos);
    }
}

} // namespace
