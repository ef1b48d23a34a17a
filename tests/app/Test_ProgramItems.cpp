// The item commands in the built program, driven with the mouse and keyboard
// on a private X server.
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class ProgramItemsTest : public testing::Test {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
    }
    TTempDir tmp;
    fs::path runtime, data;
};

TEST_F(ProgramItemsTest, AnAddedItemIsInTheFileSecondsLaterEvenIfTheProgramIsKilled) {
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    fs::create_directories(data);
    WriteFile(data / "settings.cfg", "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                                     "  Width = 277\r\n  Height = 390\r\n"
                                     "  FirstTimeRun = False\r\n  AutoRun = False\r\nend\r\n");
    {
        TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err",
                         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name}});
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }))
            << ReadFile(tmp.Path / "err");
        std::string window;
        ASSERT_TRUE(
            display.XDoTool("search --sync --onlyvisible --name \"^My To-Do List$\"", &window));
        window = window.substr(0, window.find('\n'));
        // The add button sits at 8,359 (25 x 25).
        ASSERT_TRUE(display.XDoTool("mousemove --window " + window + " 20 371 click 1"));
        std::string editor;
        ASSERT_TRUE(
            display.XDoTool("search --sync --onlyvisible --name 'Add a to-do item'", &editor))
            << ReadFile(tmp.Path / "err");
        editor = editor.substr(0, editor.find('\n'));
        // The title is selected and focused when the editor opens.
        ASSERT_TRUE(display.XDoTool("windowfocus --sync " + editor));
        ASSERT_TRUE(display.XDoTool("key ctrl+a"));
        ASSERT_TRUE(display.XDoTool("type 'Water the roses'"));
        ASSERT_TRUE(display.XDoTool("key Return"));
        // Saved within a few seconds of the last input; then killed outright.
        EXPECT_TRUE(WaitFor(
            [&] {
                return ReadFile(data / "list.cfg").find("<Ttl>Water the roses</Ttl>") !=
                       std::string::npos;
            },
            std::chrono::seconds(8)))
            << ReadFile(data / "list.cfg") << ReadFile(tmp.Path / "err");
        ASSERT_TRUE(program.Running());
    } // SIGKILL
    const std::string list = ReadFile(data / "list.cfg");
    EXPECT_EQ(list.rfind("<id>0</id><Ttl>Water the roses</Ttl><categ>-1</categ><prio>50</prio>"
                         "<prog>0</prog>",
                         0),
              0u)
        << list;
    EXPECT_NE(list.find("<hasdead>1</hasdead><expa>1</expa>\r\n"), std::string::npos) << list;
}

} // namespace
