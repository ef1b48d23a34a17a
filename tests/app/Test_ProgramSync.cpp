// The built program beside another writer of its data folder (a sync tool
// bringing another computer's copy): what either side adds survives.
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const std::string Settings = "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                             "  FirstTimeRun = False\r\n  AutoRun = False\r\n"
                             "  CurListIDs.Strings = (\r\n    '0')\r\nend\r\n";

std::string ItemLine(int id, const std::string& title, const std::string& uid) {
    return "<id>" + std::to_string(id) + "</id><Ttl>" + title +
           "</Ttl><categ>-1</categ><prio>50</prio><prog>0</prog><crt>45000</crt>"
           "<edt>45000</edt><hl>0</hl><deadl>0</deadl><hasdead>0</hasdead><expa>1</expa>"
           "<uid>" +
           uid + "</uid>\r\n";
}

bool Holds(const std::string& text, const std::string& title) {
    return text.find("<Ttl>" + title + "</Ttl>") != std::string::npos;
}

class ProgramSyncTest : public testing::Test {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
        fs::create_directories(data);
        WriteFile(data / "list.cfg",
                  ItemLine(0, "Old item", "00000000-0000-4000-8000-000000000000"));
        WriteFile(data / "settings.cfg", Settings);
    }
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data-dir", data.string()});
        TProgram command(runtime, args, tmp.Path / ("out" + std::to_string(++runs)));
        return command.Wait(std::chrono::seconds(40));
    }
    // What a sync tool does: the other computer's version, with the time it
    // was changed there, is written beside the file and renamed over it.
    void WriteFromOutside(const std::string& text, fs::file_time_type changed) {
        const fs::path temp = data / ".syncthing.list.cfg.tmp";
        WriteFile(temp, text);
        fs::last_write_time(temp, changed);
        fs::rename(temp, data / "list.cfg");
    }
    TTempDir tmp;
    fs::path runtime, data;
    int runs = 0;
};

TEST_F(ProgramSyncTest, NothingEitherSideAddsIsLostAroundTheAutosave) {
    TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "program.err");
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
    std::mt19937 random(20261216);
    std::vector<std::string> titles = {"Old item"};
    const int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The other computer changes the list as it is now...
        const std::string there = "there " + std::to_string(round);
        char uid[37];
        std::snprintf(uid, sizeof uid, "00000000-0000-4000-8000-%012d", round + 1);
        const std::string theirs = ReadFile(data / "list.cfg") + ItemLine(100 + round, there, uid);
        const fs::file_time_type changedThere = fs::file_time_type::clock::now();
        titles.push_back(there);
        // ...while an item is added here, ...
        const std::string here = "here " + std::to_string(round);
        ASSERT_EQ(Run({"--add", here}), 0);
        titles.push_back(here);
        // ...and its version arrives before, around or after the autosave,
        // which writes about two seconds after the change.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 2600)(random)));
        WriteFromOutside(theirs, changedThere);
        const bool whole = WaitFor(
            [&] {
                const std::string text = ReadFile(data / "list.cfg");
                for (const std::string& title : titles)
                    if (!Holds(text, title))
                        return false;
                return true;
            },
            std::chrono::seconds(8));
        ASSERT_TRUE(whole) << ReadFile(data / "list.cfg") << ReadFile(tmp.Path / "program.err");
    }
    program.Terminate();
    ASSERT_EQ(program.Wait(), 0);
    const std::string text = ReadFile(data / "list.cfg");
    for (const std::string& title : titles)
        EXPECT_TRUE(Holds(text, title)) << title;
}

} // namespace
