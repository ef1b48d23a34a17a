// The built program against sudden ends: SIGKILL at random moments and in the
// middle of its saves, and a full disk. Every data file must always be the
// whole old or the whole new version, and the next start must load it.
// test-shards: 6
#include "data/Class_Settings.h"
#include "tests/support/DataText.h"
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <poll.h>
#include <random>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace {

constexpr int ItemCount = 3000;

std::string ItemLine(int id, int progress) {
    return "<id>" + std::to_string(id) + "</id><Ttl>Item " + std::to_string(id) +
           ": caf\xC3\xA9 order, invoices and the rest</Ttl><categ>-1</categ><prio>50</prio>"
           "<prog>" +
           std::to_string(progress) +
           "</prog><crt>45000.25</crt><edt>45000.5</edt><hl>0</hl><deadl>45005</deadl>"
           "<hasdead>1</hasdead><expa>0</expa>\r\n";
}

std::string Items() {
    std::string text;
    for (int id = 0; id < ItemCount; ++id)
        text += ItemLine(id, 0);
    return text;
}

const std::string Categories = "<fd>Work</fd><parid>-1</parid><id>0</id><shw>1</shw>\r\n";

// At the screen's corner, with only the first item in the column.
const std::string SettingsText = "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                                 "  FirstTimeRun = False\r\n  AutoRun = False\r\n"
                                 "  ListCaption = 'Fault test'\r\n"
                                 "  CurListIDs.Strings = (\r\n    '0')\r\nend\r\n";

// Whether `file` is `old`, or `old` with only the first item's progress set by
// a click: a torn or mixed file is neither.
bool WholeVersion(std::string file, std::string old) {
    file = WithoutUids(std::move(file));
    old = WithoutUids(std::move(old));
    if (file == old)
        return true;
    const size_t oldEnd = old.find("\r\n") + 2;
    const size_t fileEnd = file.find("\r\n");
    if (fileEnd == std::string::npos ||
        file.compare(fileEnd + 2, std::string::npos, old, oldEnd, std::string::npos) != 0)
        return false;
    for (int progress = 0; progress <= 100; ++progress)
        if (file.compare(0, fileEnd + 2, ItemLine(0, progress)) == 0)
            return true;
    return false;
}

std::vector<std::string> TempFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".tickwell-", 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        end = end == std::string::npos ? dirs.size() : end;
        if (access((dirs.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs a tool on `display`, quietly; true when it ends with 0.
bool RunTool(std::vector<std::string> args, const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The window, found by its title (the list's caption).
bool WindowShown(const std::string& display) {
    return RunTool({"xdotool", "search", "--onlyvisible", "--name", "^Fault test$"}, display);
}

// A click on the first item's progress bar, wherever its row lies for the
// font at hand: the rows between miss every bar. It sets a value other than
// the one the item has in `items`, so there is a change to save.
bool ClickFirstProgressBar(const std::string& items, const std::string& display) {
    std::vector<std::string> clicks = {"xdotool"};
    const int progress = std::atoi(items.c_str() + items.find("<prog>") + 6);
    const int x = 16 + (progress < 50 ? 40 : 10);
    for (int y = 48; y < 100; y += 3)
        clicks.insert(clicks.end(), {"mousemove", std::to_string(x), std::to_string(y), "mousedown",
                                     "1", "mouseup", "1"});
    return RunTool(clicks, display);
}

// A private X display without a window manager, so the window sits exactly
// where its settings put it.
class TXvfb {
public:
    TXvfb() {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        FPid = fork();
        if (FPid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
            Display = ":" + std::to_string(std::atoi(number));
        // Kept open: the server writes its number again each time it resets
        // (when its last client leaves), and a closed pipe would end it.
        FPipe = fds[0];
    }
    ~TXvfb() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
        if (FPipe >= 0)
            close(FPipe);
    }
    std::string Display; // empty when it did not start

private:
    pid_t FPid = -1;
    int FPipe = -1;
};

class DataSafety : public testing::Test {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
        fs::create_directory(data);
        WriteFile(data / "list.cfg", Items());
        WriteFile(data / "categories.cfg", Categories);
        WriteFile(data / "settings.cfg", SettingsText);
        TurnRemindersOff(data);
    }
    TTempDir tmp;
    fs::path runtime, data;
};

enum class TKill { Early, Random, AtTempCreated, AtTempWritten, AtListRenamed };

// Waits for the save step that `kind` names and kills the program right then.
// False when the step did not come within the time.
bool KillAtSaveStep(int inotify, TKill kind, TProgram& program) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{inotify, POLLIN, 0};
        if (poll(&ready, 1, 100) != 1)
            continue;
        ssize_t n = read(inotify, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            std::string name = event->len ? event->name : "";
            bool temp = name.rfind(".tickwell-", 0) == 0;
            if ((kind == TKill::AtTempCreated && temp && (event->mask & IN_CREATE)) ||
                (kind == TKill::AtTempWritten && temp && (event->mask & IN_CLOSE_WRITE)) ||
                (kind == TKill::AtListRenamed && name == "list.cfg" &&
                 (event->mask & IN_MOVED_TO))) {
                program.Kill();
                return true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// The kills of one seeded series, every `parts`-th from `part` on: the quarters
// run side by side (see test-shards above: one test per shard).
void KillRounds(const fs::path& runtime, const fs::path& data, const fs::path& scratch, int part,
                int parts) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to click into the window";
    TXvfb xvfb;
    ASSERT_FALSE(xvfb.Display.empty()) << "Xvfb did not start";
    // The program runner keeps the session bus's block out of leak reports.
    TProgramOptions options;
    options.Environment = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", xvfb.Display}};

    const char* seedText = std::getenv("TICKWELL_FAULT_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::atoi(seedText)) : 19u;
    std::mt19937 random(seed);
    std::vector<TKill> runs(3, TKill::Early);
    runs.insert(runs.end(), 9, TKill::Random);
    for (TKill k : {TKill::AtTempCreated, TKill::AtTempWritten, TKill::AtListRenamed})
        runs.insert(runs.end(), 2, k);
    std::shuffle(runs.begin(), runs.end(), random);

    int changed = 0, leftovers = 0;
    size_t done = 0;
    for (size_t run = static_cast<size_t>(part); run < runs.size();
         run += static_cast<size_t>(parts)) {
        ++done;
        const TKill kind = runs[run];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run) + ", kind " +
                     std::to_string(static_cast<int>(kind)));
        const std::string before = ReadFile(data / "list.cfg");
        int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(inotify, 0);
        inotify_add_watch(inotify, data.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
        {
            TProgram program(runtime, {"--data-dir", data.string()}, scratch / "err", options);
            if (kind == TKill::Early) {
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
            } else {
                // The killed ones left their socket: the window tells when this one is up.
                ASSERT_TRUE(WaitFor([&] { return WindowShown(xvfb.Display); }))
                    << ReadFile(scratch / "err");
                // What the last kill left half-written is gone before the window shows.
                EXPECT_EQ(TempFiles(data), std::vector<std::string>());
                ASSERT_TRUE(ClickFirstProgressBar(before, xvfb.Display));
                if (kind == TKill::Random) {
                    // The autosave comes about two seconds after the window shows.
                    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 2500));
                } else {
                    EXPECT_TRUE(KillAtSaveStep(inotify, kind, program));
                }
            }
            program.Kill();
            EXPECT_EQ(program.Wait(), 128 + SIGKILL);
        }
        close(inotify);
        const std::string after = ReadFile(data / "list.cfg");
        ASSERT_TRUE(WholeVersion(after, before))
            << "list.cfg is torn: " << after.size() << " bytes against " << before.size();
        if (kind == TKill::AtListRenamed) {
            EXPECT_TRUE(after != before) << "the renamed file is the new one";
        }
        changed += after != before;
        leftovers += !TempFiles(data).empty();
        EXPECT_EQ(ReadFile(data / "categories.cfg"), Categories);
        TSettings settings;
        EXPECT_EQ(settings.ReadText(ReadFile(data / "settings.cfg")), TSettingsLoad::Applied);
    }
    std::printf("%zu kills: %d after the change was saved, %d left temporary files\n", done,
                changed, leftovers);

    // The last state loads whole: ended in order, the program writes it back as it was.
    const std::string last = ReadFile(data / "list.cfg");
    TProgram program(runtime, {"--data-dir", data.string()}, scratch / "err", options);
    // The killed ones left their socket: the window tells when this one is up.
    ASSERT_TRUE(WaitFor([&] { return WindowShown(xvfb.Display); }));
    EXPECT_TRUE(WaitFor([&] { return TempFiles(data).empty(); }));
    program.Terminate();
    EXPECT_EQ(program.Wait(), 0) << ReadFile(scratch / "err");
    EXPECT_EQ(ReadFile(data / "list.cfg"), last);
}

TEST_F(DataSafety, KilledAtAnyMomentLeavesWholeFilesThatTheNextStartLoadsFirstQuarter) {
    KillRounds(runtime, data, tmp.Path, 0, 4);
}

TEST_F(DataSafety, KilledAtAnyMomentLeavesWholeFilesThatTheNextStartLoadsSecondQuarter) {
    KillRounds(runtime, data, tmp.Path, 1, 4);
}

TEST_F(DataSafety, KilledAtAnyMomentLeavesWholeFilesThatTheNextStartLoadsThirdQuarter) {
    KillRounds(runtime, data, tmp.Path, 2, 4);
}

TEST_F(DataSafety, KilledAtAnyMomentLeavesWholeFilesThatTheNextStartLoadsFourthQuarter) {
    KillRounds(runtime, data, tmp.Path, 3, 4);
}

struct TFileStamp {
    ino_t Inode;
    timespec Modified;
    bool operator==(const TFileStamp& o) const {
        return Inode == o.Inode && Modified.tv_sec == o.Modified.tv_sec &&
               Modified.tv_nsec == o.Modified.tv_nsec;
    }
};

TFileStamp Stamp(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return {st.st_ino, st.st_mtim};
}

TEST_F(DataSafety, AStartAndAnEndWithoutAChangeTouchNoFileEvenOnAFullDisk) {
    // options.ini holds the fixture's reminders switch: it is not written either.
    const char* names[] = {"list.cfg", "settings.cfg", "categories.cfg", "options.ini"};
    std::vector<TFileStamp> before;
    for (const char* name : names)
        before.push_back(Stamp(data / name));
    TProgramOptions options;
    options.FileSizeLimit = 1024; // fails every write of the list
    TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err", options);
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
    // Past the first autosave.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    program.Terminate();
    EXPECT_EQ(program.Wait(), 0) << ReadFile(tmp.Path / "err");
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(Stamp(data / names[i]) == before[i]) << names[i] << " was written";
}

TEST_F(DataSafety, FullDiskKeepsTheOldFilesAndEndsWithAFailure) {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed to click into the window";
    TXvfb xvfb;
    ASSERT_FALSE(xvfb.Display.empty()) << "Xvfb did not start";
    // The file size limit fails every write past it, as a full disk would.
    const std::string items = ReadFile(data / "list.cfg");
    ASSERT_GT(items.size(), 256u * 1024);
    TProgramOptions options;
    options.Environment = {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", xvfb.Display}};
    options.FileSizeLimit = 64 * 1024;
    TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err", options);
    ASSERT_TRUE(WaitFor([&] { return WindowShown(xvfb.Display); })) << ReadFile(tmp.Path / "err");
    ASSERT_TRUE(ClickFirstProgressBar(items, xvfb.Display));
    // The clicks are queued when xdotool ends: the autosave's failure tells
    // that the program has taken them before it is asked to end.
    WaitFor([&] { return ReadFile(tmp.Path / "err").find("cannot write") != std::string::npos; });
    program.Terminate();
    EXPECT_EQ(program.Wait(), 1);
    const std::string err = ReadFile(tmp.Path / "err");
    EXPECT_NE(err.find("cannot write " + (data / "list.cfg").string() + ": File too large"),
              std::string::npos)
        << err;
    EXPECT_EQ(ReadFile(data / "list.cfg"), items);
    EXPECT_EQ(ReadFile(data / "categories.cfg"), Categories);
    EXPECT_TRUE(TempFiles(data).empty());
}

} // namespace
