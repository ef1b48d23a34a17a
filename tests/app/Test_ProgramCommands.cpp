// The command line against the built program: commands reach the running
// program over its channel, start one when none runs, and what they change
// is saved like any change.
#include "data/DateTime.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

// Runs the built program on a scratch data folder and judges each command line by its exit code,
// its output and the list.cfg left behind. The fixture writes that folder, Run starts one command
// process and waits for it to end, and LineOf picks an item's line out of the saved file. Commands
// and the instance that stays running meet at a socket in the runtime folder, so both must be
// given the same one. An add returns before its item is on disk, so the tests poll with WaitFor,
// or end the program with --quit, before they read the file.
const std::string Categories = "<fd>Home</fd><parid>-1</parid><id>0</id><shw>1</shw>\r\n"
                               "<fd>Garden</fd><parid>0</parid><id>1</id><shw>1</shw>\r\n"
                               "<fd>Attic</fd><parid>-1</parid><id>2</id><shw>0</shw>\r\n";
// Item 0 in no category. Settings names its id in CurListIDs, and the ids the tests later expect
// count on from this one.
const std::string OldItem =
    "<id>0</id><Ttl>Old item</Ttl><categ>-1</categ><prio>50</prio><prog>0</prog>"
    "<crt>45000</crt><edt>45000</edt><hl>0</hl><deadl>0</deadl><hasdead>0</hasdead>"
    "<expa>1</expa>\r\n";
const std::string Settings = "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                             "  FirstTimeRun = False\r\n  AutoRun = False\r\n"
                             "  CurListIDs.Strings = (\r\n    '0')\r\nend\r\n";

// The line of list.cfg that holds `title`, or "".
std::string LineOf(const fs::path& list, const std::string& title) {
    // The title is matched with both tags, so "Plain" does not find "Plain text". Searching back
    // for a newline gives the start of the line, or none on the first line, where the text starts
    // at 0. If the last line has no newline, the length comes out huge and substr cuts it at the
    // end of the text. With CRLF files the result keeps its '\r'.
    const std::string text = ReadFile(list);
    const size_t at = text.find("<Ttl>" + title + "</Ttl>");
    if (at == std::string::npos)
        return {};
    const size_t start = text.rfind('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       text.find('\n', at) - (start == std::string::npos ? 0 : start + 1));
}

// Gives each test its own runtime and data folders. The display stays null unless a test makes
// one, and Environment and WindowShown depend on it.
class ProgramCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        // Replaces the mode whatever the umask left, so only the owner can enter the folder that
        // holds the program's socket.
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
        fs::create_directories(data);
        WriteFile(data / "categories.cfg", Categories);
        WriteFile(data / "list.cfg", OldItem);
        WriteFile(data / "settings.cfg", Settings);
    }
    // Runs after a failed ASSERT too, so a started program does not outlive its test. The
    // fixture's members are still alive here: --quit gets the same environment as the other
    // commands, and the wait lets the program finish before the data folder goes.
    void TearDown() override {
        // A program a command started runs on its own: it is ended here.
        if (InstanceListening(runtime)) {
            Run({"--quit"});
            WaitFor([&] { return !InstanceListening(runtime); });
        }
    }
    std::vector<std::pair<std::string, std::string>> Environment() const {
        if (!display)
            return {};
        return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display->Name}};
    }
    // Runs tickwell with `args` for this data folder; its exit code, and its
    // output in `output`.
    int Run(std::vector<std::string> args, std::string* output = nullptr) {
        // The data folder goes in front of the caller's arguments. args is a copy, so the refusal
        // tables keep theirs unchanged.
        args.insert(args.begin(), {"--data-dir", data.string()});
        // A fresh number for each run keeps one command's output from being mixed with that of an
        // earlier one.
        const fs::path out = tmp.Path / ("out" + std::to_string(++runs));
        TProgram command(runtime, args, out, Environment());
        const int code = command.Wait(std::chrono::seconds(40));
        if (output)
            *output = ReadFile(out);
        return code;
    }
    std::string List(const std::string& format = "text") {
        std::string out;
        EXPECT_EQ(Run({"--list", "--format", format}, &out), 0) << out;
        return out;
    }
    // Needs a display, so call it only after the test has made one. An iconified window is
    // unmapped and --onlyvisible passes over it, which is how the toggle checks tell hidden from
    // shown.
    bool WindowShown() const {
        return display->XDoTool("search --onlyvisible --name \"^My To-Do List$\"");
    }
    // Declared first and so destroyed last, after the display.
    TTempDir tmp;
    fs::path runtime, data;
    std::unique_ptr<TXDisplay> display;
    int runs = 0;
};

TEST_F(ProgramCommandsTest, CommandsReachTheRunningProgramAndWhatTheyAddIsSaved) {
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    display = std::make_unique<TXDisplay>();
    ASSERT_TRUE(display->Ready());
    // Started directly and not through Run, which would wait for it to exit. Its stderr goes to
    // program.err, where the malformed message check looks for the log entries.
    TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "program.err",
                     Environment());
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));

    // Every option of --add.
    std::string out;
    ASSERT_EQ(Run({"--add", "Cut the hedge", "--due", "2027-01-05 09:30", "--category",
                   "Home > Garden", "--priority", "80", "--highlight"},
                  &out),
              0)
        << out;
    ASSERT_EQ(Run({"--add", "Plain \xC3\xA9"}, &out), 0) << out;
    // Waiting for the later add is enough for both: a save that holds it also holds the hedge
    // added before it.
    ASSERT_TRUE(WaitFor([&] { return !LineOf(data / "list.cfg", "Plain \xC3\xA9").empty(); },
                        std::chrono::seconds(20)))
        << ReadFile(data / "list.cfg");
    const std::string hedge = LineOf(data / "list.cfg", "Cut the hedge");
    // "Home > Garden" is the path to category 1, whose parid 0 is Home.
    EXPECT_NE(hedge.find("<categ>1</categ><prio>80</prio><prog>0</prog>"), std::string::npos)
        << hedge;
    // Deadlines are stored as days since 1899-12-30: 2027-01-05 is day 46392, and 09:30 is 9.5 /
    // 24 = 0.39583 of a day. Only the first four decimals are compared.
    EXPECT_NE(hedge.find("<hl>1</hl><deadl>46392.3958"), std::string::npos) << hedge;
    EXPECT_NE(hedge.find("<hasdead>1</hasdead><expa>1</expa>"), std::string::npos) << hedge;
    const std::string plain = LineOf(data / "list.cfg", "Plain \xC3\xA9");
    // Old item has id 0 and the hedge took 1, so this one gets 2. The next two checks cover the
    // defaults of an add without options: no category, priority 50, no deadline.
    EXPECT_NE(plain.find("<id>2</id>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<categ>-1</categ><prio>50</prio>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<hasdead>0</hasdead>"), std::string::npos) << plain;
    // Each at the top of the current list the window saved.
    ASSERT_TRUE(WaitFor([&] {
        // Newest first, with a blank line between items. A missing hedge gives npos, which is less
        // than nothing, so the wait goes on.
        const std::string list = List();
        return list.rfind("Plain \xC3\xA9\n", 0) == 0 &&
               list.find("\n\nCut the hedge\n") < list.find("\n\nOld item\n");
    })) << List();

    // Refused: the reason on stderr, code 2, nothing added.
    const std::pair<std::vector<std::string>, std::string> refusals[] = {
        {{"--add", "Refused 1", "--category", "Home > Gardn"},
         "tickwell: there is no category \"Home > Gardn\""},
        {{"--add", "Refused 2", "--due", "someday"}, "tickwell: cannot read the date 'someday'"},
        {{"--add", "Refused 3", "--due", "2026-02-30"}, "is no date and time of the calendar"},
        {{"--add", "Refused 4", "--priority", "200"}, "from 0 to 100, not '200'"},
    };
    // args[1] is the title of the refused item, which tells the failing row apart. That none of
    // them was stored is checked once, on the file saved at the end.
    for (const auto& [args, reason] : refusals) {
        EXPECT_EQ(Run(args, &out), 2) << args[1];
        EXPECT_NE(out.find(reason), std::string::npos) << out;
    }

    // Malformed messages are dropped unanswered and logged.
    auto sendRaw = [&](const std::string& bytes) {
        // The checks in this lambda are EXPECT because ASSERT returns without a value, which a
        // lambda returning the count from recv cannot do.
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a short fixed array (108 bytes on Linux), and a longer path would be cut, so
        // the temporary folder's path has to stay short.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                      (runtime / "A85577AD-41CD-4254-9492-4CBF7329CF58").c_str());
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The program may close its end early. MSG_NOSIGNAL turns that into a failed send, where
        // SIGPIPE would kill the whole test process.
        EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
        // Limits the wait for a reply to five seconds. recv then returns -1, so silence counts as
        // no answer, just as a close (0) or a reset (-1) does.
        timeval wait{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char reply[16];
        const ssize_t n = recv(fd, reply, sizeof reply, 0);
        close(fd);
        return n;
    };
    const std::string u32Two("\x02\x00\x00\x00", 4);
    const std::string title = "\x02\x01\x05\x00\x00\x00Fake!";
    const std::string malformed[] = {
        std::string("\x4B\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12),     // the old format
        std::string("\x07\x00\x00\x00\x0C\x00\x00\x00", 8) + title + "\x00\x00", // version 7
        u32Two + std::string("\xFF\xFF\xFF\x7F", 4) + title,                     // beyond the limit
        u32Two + std::string("\x0C\x00\x00\x00", 4) + title + "\x05", // a field cut short
    };
    for (const std::string& bytes : malformed)
        // Closed or reset, never answered.
        EXPECT_LE(sendRaw(bytes), 0) << "an answer to a malformed message";
    // Counts the entries in the log, which may appear after the connection has ended. The count
    // must match exactly, so a valid command logged as malformed would fail this too.
    EXPECT_TRUE(WaitFor([&] {
        const std::string err = ReadFile(tmp.Path / "program.err");
        size_t count = 0;
        for (size_t at = err.find("ignored a malformed message"); at != std::string::npos;
             at = err.find("ignored a malformed message", at + 1))
            ++count;
        return count == std::size(malformed);
    })) << ReadFile(tmp.Path / "program.err");

    // Shown, to the tray (here: iconified, the display has no tray), shown again.
    EXPECT_TRUE(WaitFor([&] { return WindowShown(); }));
    pid_t wm = -1;
    if (HasTool("openbox")) {
        // Iconifying is the window manager's work, so the toggle is tried only with one running.
        // If exec fails, _exit leaves the child without running the exit handlers it inherited
        // from the test process.
        wm = fork();
        if (wm == 0) {
            setenv("DISPLAY", display->Name.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Gives openbox time to take charge of the display before the first toggle.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_EQ(Run({"--toggle"}, &out), 0) << out;
        EXPECT_TRUE(WaitFor([&] { return !WindowShown(); }));
        EXPECT_EQ(Run({"--toggle"}, &out), 0) << out;
        EXPECT_TRUE(WaitFor([&] { return WindowShown(); }));
        kill(wm, SIGTERM);
        // Reaps the child, which would otherwise stay a zombie until the test process ends.
        waitpid(wm, nullptr, 0);
    }

    // --quit at once after an add: the end saves what the autosave had no time for.
    ASSERT_EQ(Run({"--add", "Saved by the end"}, &out), 0) << out;
    ASSERT_EQ(Run({"--quit"}, &out), 0) << out;
    // Only after the program has exited is the file final, so it is read below without polling.
    EXPECT_EQ(program.Wait(), 0) << ReadFile(tmp.Path / "program.err");
    EXPECT_FALSE(InstanceListening(runtime));
    const std::string saved = ReadFile(data / "list.cfg");
    EXPECT_NE(saved.find("<Ttl>Saved by the end</Ttl>"), std::string::npos) << saved;
    for (const char* absent : {"Refused", "Fake!"})
        EXPECT_EQ(saved.find(absent), std::string::npos) << saved;
    // The list can still be read with no instance listening, and the last add stands at its top.
    EXPECT_EQ(List().rfind("Saved by the end\n", 0), 0u);
    // Nothing runs: --quit has nothing to do.
    EXPECT_EQ(Run({"--quit"}, &out), 0) << out;
}

TEST_F(ProgramCommandsTest, CommandsStartTheProgramWhenNoneRuns) {
    std::string out;
    // Attic is category 2, and its shw of 0 does not stop an item from being filed there.
    ASSERT_EQ(Run({"--add", "First thing", "--priority", "70", "--category", "Attic"}, &out), 0)
        << out;
    EXPECT_TRUE(InstanceListening(runtime));
    ASSERT_TRUE(WaitFor([&] { return !LineOf(data / "list.cfg", "First thing").empty(); },
                        std::chrono::seconds(20)));
    EXPECT_NE(LineOf(data / "list.cfg", "First thing").find("<categ>2</categ><prio>70</prio>"),
              std::string::npos);
    // A refusal when none runs starts the program all the same, and adds nothing.
    EXPECT_EQ(Run({"--quit"}, &out), 0) << out;
    // Without this wait the next command could still reach the program that is closing.
    ASSERT_TRUE(WaitFor([&] { return !InstanceListening(runtime); }));
    EXPECT_EQ(Run({"--add", "Not added", "--category", "Nowhere"}, &out), 2);
    EXPECT_NE(out.find("there is no category \"Nowhere\""), std::string::npos) << out;
    for (const char* start : {"--show", "--toggle", "--new"}) {
        EXPECT_EQ(Run({start}, &out), 0) << start << ": " << out;
        EXPECT_TRUE(InstanceListening(runtime)) << start;
        EXPECT_EQ(Run({"--quit"}, &out), 0) << out;
        // Waits for the end of each instance, so that --toggle and --new each find none running.
        ASSERT_TRUE(WaitFor([&] { return !InstanceListening(runtime); })) << start;
    }
    // Read after the last --quit, so a late save cannot add the refused item unseen.
    EXPECT_EQ(ReadFile(data / "list.cfg").find("Not added"), std::string::npos);
    EXPECT_NE(ReadFile(data / "list.cfg").find("First thing"), std::string::npos);
}

TEST_F(ProgramCommandsTest, ImportHandsTheCalendarToTheProgramStartedForIt) {
    // Bad files are told here, and start nothing.
    const std::string fixtures = TICKWELL_SOURCE_DIR "/tests/data/calendars/";
    const std::pair<std::string, std::string> refusals[] = {
        {(tmp.Path / "missing.ics").string(), "cannot read"},
        {fixtures + "notcalendar.ics", "is not an iCalendar file"},
        {fixtures + "broken.ics", "is not a valid iCalendar file"},
    };
    std::string out;
    for (const auto& [path, reason] : refusals) {
        EXPECT_EQ(Run({"--import", path}, &out), 2) << path;
        EXPECT_NE(out.find(reason), std::string::npos) << out;
    }
    EXPECT_FALSE(InstanceListening(runtime));

    // The space in the name checks that the path arrives whole.
    const fs::path file = tmp.Path / "phone tasks.ics";
    WriteFile(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VTODO\r\n"
                    "UID:phone-1@example.com\r\nDTSTAMP:20260101T120000Z\r\n"
                    "SUMMARY:From the phone\r\nPRIORITY:1\r\nDUE;VALUE=DATE:20270105\r\n"
                    "END:VTODO\r\nEND:VCALENDAR\r\n");
    ASSERT_EQ(Run({"--import", file.string()}, &out), 0) << out;
    EXPECT_TRUE(InstanceListening(runtime));
    ASSERT_TRUE(WaitFor([&] { return !LineOf(data / "list.cfg", "From the phone").empty(); },
                        std::chrono::seconds(20)))
        << ReadFile(data / "list.cfg");
    const std::string line = LineOf(data / "list.cfg", "From the phone");
    // The calendar's PRIORITY:1, the highest in iCalendar, becomes 100 here.
    EXPECT_NE(line.find("<prio>100</prio>"), std::string::npos) << line;
    // A due date without a time falls at the last minute of its day: 1439 / 1440 = 0.99930, on the
    // same day 46392 as above.
    EXPECT_NE(line.find("<deadl>46392.99930"), std::string::npos) << line; // 23:59
    // The import adds to the list that was there and does not replace it.
    EXPECT_NE(ReadFile(data / "list.cfg").find("Old item"), std::string::npos);
}

} // namespace
