// The built program beside another writer of its data folder (a sync tool
// bringing another computer's copy), changed by the keyboard on a private X
// server while the other writer's versions arrive around the autosave: what
// either side adds or changes survives, and nothing is taken for a conflict.
// test-shards: 4
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>

namespace {

const std::string Settings = "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                             "  Width = 277\r\n  Height = 390\r\n"
                             "  FirstTimeRun = False\r\n  AutoRun = False\r\n"
                             "  CurListIDs.Strings = (\r\n    '0'\r\n    '1')\r\nend\r\n";

std::string ItemLine(int id, const std::string& title, int progress, const std::string& edited,
                     const std::string& uid) {
    return "<id>" + std::to_string(id) + "</id><Ttl>" + title +
           "</Ttl><categ>-1</categ><prio>50</prio><prog>" + std::to_string(progress) +
           "</prog><crt>45000</crt><edt>" + edited +
           "</edt><hl>0</hl><deadl>0</deadl><hasdead>0</hasdead><expa>1</expa><uid>" + uid +
           "</uid>\r\n";
}

std::string Field(const std::string& line, const std::string& name) {
    const std::string open = "<" + name + ">";
    const size_t at = line.find(open);
    if (at == std::string::npos)
        return {};
    const size_t start = at + open.size();
    return line.substr(start, line.find("</" + name + ">", start) - start);
}

// Title -> progress, of every item in a list file's text.
std::map<std::string, int> Progress(const std::string& text) {
    std::map<std::string, int> items;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find("<Ttl>") != std::string::npos)
            items[Field(line, "Ttl")] = std::atoi(Field(line, "prog").c_str());
        start = end + 1;
    }
    return items;
}

// Now as the file keeps dates: days since 30 Dec 1899.
std::string Now() {
    char text[32];
    std::snprintf(text, sizeof text, "%.8f",
                  25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0);
    return text;
}

// The other computer's version: `text` with an item of its own added and a
// new progress for one it added before.
std::string TheirVersion(const std::string& text, const std::string& added, const std::string& uid,
                         const std::string& changed, int progress) {
    std::string result;
    int nextID = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        if (line.find("<Ttl>") == std::string::npos)
            continue;
        nextID = std::max(nextID, std::atoi(Field(line, "id").c_str()) + 1);
        if (Field(line, "Ttl") == changed) {
            const std::string id = Field(line, "id");
            line = ItemLine(std::atoi(id.c_str()), changed, progress, Now(), Field(line, "uid"));
        }
        result += line;
    }
    return result + ItemLine(nextID, added, 0, Now(), uid);
}

class ProgramSyncTest : public testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
        fs::create_directories(data);
        WriteFile(data / "list.cfg",
                  ItemLine(0, "Mine", 50, "45000", "00000000-0000-4000-8000-000000000000") +
                      ItemLine(1, "There 0", 0, "45000", "00000000-0000-4000-8000-000000000001"));
        WriteFile(data / "settings.cfg", Settings);
        TurnRemindersOff(data);
    }
    // What a sync tool does: the other computer's version is written beside
    // the file and renamed over it.
    void WriteFromOutside(const std::string& text) {
        const fs::path temp = data / ".syncthing.list.cfg.tmp";
        WriteFile(temp, text);
        fs::rename(temp, data / "list.cfg");
    }
    TTempDir tmp;
    fs::path runtime, data;
};

TEST_P(ProgramSyncTest, KeysAndAnotherWritersVersionsAroundTheAutosaveAreAllKept) {
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    const fs::path errors = tmp.Path / "program.err";
    TProgram program(runtime, {"--data-dir", data.string()}, errors,
                     {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name}});
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); })) << ReadFile(errors);
    const std::string main = display.Window("^My To-Do List$");
    ASSERT_FALSE(main.empty()) << ReadFile(errors);

    const unsigned seed = GetParam();
    std::mt19937 random(seed);
    // What the file must hold after each round, and the item the keys change
    // (the first of the list: the last one added here).
    std::map<std::string, int> expected = {{"Mine", 50}, {"There 0", 0}};
    std::string current = "Mine";
    std::vector<std::string> theirs = {"There 0"};
    const int rounds = 9;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        // The other computer starts from the list as it was before the
        // change here, or as it is when its version is written.
        const bool startsBefore = std::bernoulli_distribution(0.5)(random);
        std::string before = ReadFile(data / "list.cfg");
        ASSERT_TRUE(display.XDoTool("windowfocus --sync " + main));
        if (round % 3 == 0) {
            // Every third round an item is added through the editor first.
            ASSERT_TRUE(display.XDoTool("key Insert"));
            const std::string editor = display.Window("Add a to-do item");
            ASSERT_FALSE(editor.empty()) << ReadFile(errors);
            current = "Here " + std::to_string(seed) + "." + std::to_string(round);
            ASSERT_TRUE(display.XDoTool("windowfocus --sync " + editor));
            ASSERT_TRUE(display.XDoTool("key ctrl+a"));
            ASSERT_TRUE(display.XDoTool("type '" + current + "'"));
            ASSERT_TRUE(display.XDoTool("key Return"));
            ASSERT_TRUE(WaitFor([&] {
                std::string open;
                return !display.XDoTool("search --onlyvisible --name 'Add a to-do item'", &open) ||
                       open.empty();
            }));
            expected[current] = 0;
            ASSERT_TRUE(display.XDoTool("windowfocus --sync " + main));
        }
        int& progress = expected[current];
        const bool raise = progress == 0 || (progress < 100 && random() % 2 == 0);
        ASSERT_TRUE(display.XDoTool(std::string("key Home ") + (raise ? "equal" : "minus")));
        progress += raise ? 10 : -10;

        // Its version arrives before, around or after the autosave, which
        // writes about two seconds after the change.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        const std::string added = "There " + std::to_string(seed) + "." + std::to_string(round);
        const std::string changed = theirs[random() % theirs.size()];
        const int changedTo = (expected[changed] + 10 + 10 * static_cast<int>(random() % 8)) % 100;
        char uid[37];
        std::snprintf(uid, sizeof uid, "00000000-0000-4000-8000-%06u%06d", seed % 1000000, round);
        if (!startsBefore)
            before = ReadFile(data / "list.cfg");
        WriteFromOutside(TheirVersion(before, added, uid, changed, changedTo));
        expected[added] = 0;
        expected[changed] = changedTo;
        theirs.push_back(added);

        const bool whole = WaitFor(
            [&] {
                const std::map<std::string, int> now = Progress(ReadFile(data / "list.cfg"));
                for (const auto& [title, value] : expected) {
                    auto it = now.find(title);
                    if (it == now.end() || it->second != value)
                        return false;
                }
                return true;
            },
            std::chrono::seconds(20));
        ASSERT_TRUE(whole) << "the key " << (raise ? "raised " : "lowered ") << current << " to "
                           << progress << "; elsewhere " << changed << " went to " << changedTo
                           << (startsBefore ? ", from the list before the key" : "") << "\n"
                           << ReadFile(data / "list.cfg") << ReadFile(errors);
        ASSERT_FALSE(fs::exists(data / "list.conflicts.cfg"))
            << ReadFile(data / "list.conflicts.cfg") << ReadFile(errors);
    }
    program.Terminate();
    ASSERT_EQ(program.Wait(std::chrono::seconds(20)), 0) << ReadFile(errors);
    const std::map<std::string, int> last = Progress(ReadFile(data / "list.cfg"));
    for (const auto& [title, value] : expected) {
        auto it = last.find(title);
        EXPECT_TRUE(it != last.end() && it->second == value) << title;
    }
    EXPECT_EQ(last.size(), expected.size());
    EXPECT_FALSE(fs::exists(data / "list.conflicts.cfg"));
}

// Four series of nine rounds, one per shard.
INSTANTIATE_TEST_SUITE_P(Seeded, ProgramSyncTest, testing::Values(20261216u, 7u, 4242u, 90210u));

} // namespace
