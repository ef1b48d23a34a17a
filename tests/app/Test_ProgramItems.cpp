// The item commands in the built program, driven with the mouse and keyboard
// on a private X server.
#include "tests/support/DataText.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Openbox on `display` while it lives, when it is installed.
class TWindowManager {
public:
    explicit TWindowManager(const TXDisplay& display) {
        if (!HasTool("openbox"))
            return;
        FPid = fork();
        if (FPid == 0) {
            setenv("DISPLAY", display.Name.c_str(), 1);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ~TWindowManager() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }

private:
    pid_t FPid = -1;
};

const std::string PlainSettings = "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n"
                                  "  Width = 277\r\n  Height = 390\r\n"
                                  "  FirstTimeRun = False\r\n  AutoRun = False\r\nend\r\n";

class ProgramItemsTest : public testing::Test {
protected:
    void SetUp() override {
        runtime = tmp.Path / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        data = tmp.Path / "data";
    }
    bool FileHolds(const std::string& text) {
        return ReadFile(data / "list.cfg").find(text) != std::string::npos;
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
    WriteFile(data / "settings.cfg", PlainSettings);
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
    EXPECT_NE(WithoutUids(list).find("<hasdead>1</hasdead><expa>1</expa>\r\n"), std::string::npos)
        << list;
}

// The autosave is armed by the change itself: an Enter pressed after a pause,
// with no input after it, still reaches the disk.
TEST_F(ProgramItemsTest, ChangesConfirmedByAKeyAfterAPauseAreSaved) {
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    // With a window manager, as on a desktop: the key release that follows
    // the Enter closing a dialog reaches no window of the program.
    TWindowManager manager(display);
    fs::create_directories(data);
    WriteFile(data / "settings.cfg", PlainSettings);
    WriteFile(tmp.Path / "other.sav", "<id>3</id><Ttl>From the file</Ttl><categ>-1</categ>\r\n");
    {
        TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err",
                         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name}});
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
        const std::string main = display.Window("^My To-Do List$");
        ASSERT_FALSE(main.empty()) << ReadFile(tmp.Path / "err");

        // "Load List" from the extras button (108,359), by keys: its second
        // entry, then the third of that menu. An empty list asks nothing more.
        ASSERT_TRUE(display.XDoTool("mousemove --window " + main + " 120 371 click 1"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(display.XDoTool("key --delay 100 Down Down Right Down Down Return"));
        const std::string chooser = display.Window("^Load list from");
        ASSERT_FALSE(chooser.empty()) << ReadFile(tmp.Path / "err");
        ASSERT_TRUE(display.XDoTool("windowfocus --sync " + chooser));
        ASSERT_TRUE(display.XDoTool("type '" + (tmp.Path / "other.sav").string() + "'"));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(display.XDoTool("key Return"));
        std::this_thread::sleep_for(std::chrono::seconds(4));
        EXPECT_TRUE(FileHolds("<Ttl>From the file</Ttl>")) << ReadFile(tmp.Path / "err");

        // The same for the item editor.
        ASSERT_TRUE(display.XDoTool("mousemove --window " + main + " 20 371 click 1"));
        const std::string editor = display.Window("Add a to-do item");
        ASSERT_FALSE(editor.empty());
        ASSERT_TRUE(display.XDoTool("windowfocus --sync " + editor));
        ASSERT_TRUE(display.XDoTool("key ctrl+a"));
        ASSERT_TRUE(display.XDoTool("type 'Water the roses'"));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_TRUE(display.XDoTool("key Return"));
        std::this_thread::sleep_for(std::chrono::seconds(4));
        ASSERT_TRUE(program.Running());
    } // SIGKILL
    EXPECT_TRUE(FileHolds("<Ttl>Water the roses</Ttl>")) << ReadFile(data / "list.cfg");
    EXPECT_TRUE(FileHolds("<Ttl>From the file</Ttl>"));
}

TEST_F(ProgramItemsTest, ADeleteUndoneWithCtrlZIsBackInTheFile) {
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    fs::create_directories(data);
    TurnRemindersOff(data);
    const std::string first = "<id>4</id><Ttl>Buy milk</Ttl><categ>-1</categ><prio>50</prio>"
                              "<prog>30</prog><crt>45000.5</crt><edt>45001.5</edt><hl>0</hl>"
                              "<deadl>46000</deadl><hasdead>1</hasdead><expa>1</expa>\r\n";
    const std::string second = "<id>7</id><Ttl>Call Bob</Ttl><categ>-1</categ><prio>50</prio>"
                               "<prog>0</prog><crt>45000.5</crt><edt>45001.5</edt><hl>0</hl>"
                               "<deadl>46000</deadl><hasdead>1</hasdead><expa>1</expa>\r\n";
    WriteFile(data / "list.cfg", first + second);
    std::string settings = PlainSettings;
    settings.insert(settings.find("end\r\n"),
                    "  CurListIDs.Strings = (\r\n    '4'\r\n    '7')\r\n");
    WriteFile(data / "settings.cfg", settings);
    {
        TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err",
                         {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name}});
        ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
        const std::string main = display.Window("^My To-Do List$");
        ASSERT_FALSE(main.empty()) << ReadFile(tmp.Path / "err");
        // The first item's delete glyph, wherever its bar row lies for the
        // font at hand: the column starts at x 16, the glyph 136 further.
        std::string box;
        for (int y = 48; y < 100 && box.empty(); y += 3) {
            ASSERT_TRUE(display.XDoTool("mousemove --window " + main + " 156 " + std::to_string(y) +
                                        " click 1"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            display.XDoTool("search --onlyvisible --name '^Confirmation$'", &box);
        }
        ASSERT_FALSE(box.empty()) << "no delete question";
        box = box.substr(0, box.find('\n'));
        // No is the default: Yes is one step back.
        ASSERT_TRUE(display.XDoTool("windowfocus --sync " + box));
        ASSERT_TRUE(display.XDoTool("key --delay 100 shift+Tab space"));
        ASSERT_TRUE(WaitFor([&] { return !FileHolds("Buy milk"); }, std::chrono::seconds(6)))
            << ReadFile(data / "list.cfg");
        ASSERT_TRUE(display.XDoTool("windowfocus --sync " + main));
        ASSERT_TRUE(display.XDoTool("key ctrl+z"));
        // Saved by the autosave; then killed outright.
        EXPECT_TRUE(
            WaitFor([&] { return WithoutUids(ReadFile(data / "list.cfg")) == first + second; },
                    std::chrono::seconds(6)))
            << ReadFile(data / "list.cfg") << ReadFile(tmp.Path / "err");
        ASSERT_TRUE(program.Running());
    } // SIGKILL
    EXPECT_EQ(WithoutUids(ReadFile(data / "list.cfg")), first + second);
    // The first change gave the items read without a uid one each.
    const std::string saved = ReadFile(data / "list.cfg");
    EXPECT_EQ(saved.find("</expa><uid>"), saved.find("</expa>"));
    EXPECT_EQ(saved.rfind("</expa><uid>"), saved.rfind("</expa>"));
}

// What xprop says of `window` (a decimal id, or "-root") on `display`.
std::string XProp(const TXDisplay& display, const std::string& window, const std::string& atom) {
    const std::string command = "DISPLAY=" + display.Name + " timeout 10 xprop " +
                                (window == "-root" ? window : "-id " + window) + " " + atom;
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// The window ids a property lists ("0x1a00003, 0x1c00005"), as decimal strings.
std::vector<std::string> XIds(const std::string& prop) {
    std::vector<std::string> ids;
    for (size_t at = prop.find("0x"); at != std::string::npos; at = prop.find("0x", at + 2))
        ids.push_back(std::to_string(std::stoul(prop.substr(at), nullptr, 16)));
    return ids;
}

// A message box that follows a file chooser, with the note kept on top:
// owned by the note, stacked above it, and the note has the keyboard back
// once the box is closed.
TEST_F(ProgramItemsTest, AMessageBoxAfterAChooserStaysAboveTheNoteThatOwnsIt) {
    if (!HasTool("Xvfb") || !HasTool("xdotool") || !HasTool("openbox") || !HasTool("xprop"))
        GTEST_SKIP() << "needs Xvfb, xdotool, openbox and xprop";
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    TWindowManager manager(display);
    fs::create_directories(data);
    WriteFile(data / "settings.cfg", PlainSettings); // "Always on Top" at its default, on
    const fs::path picture = tmp.Path / "holiday.png";
    WriteFile(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    TProgram program(runtime, {"--data-dir", data.string()}, tmp.Path / "err",
                     {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name}});
    ASSERT_TRUE(WaitFor([&] { return InstanceListening(runtime); }));
    const std::string main = display.Window("^My To-Do List$");
    ASSERT_FALSE(main.empty()) << ReadFile(tmp.Path / "err");
    ASSERT_NE(XProp(display, main, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);

    // "Append List" from the extras button: its second entry, then the fourth.
    ASSERT_TRUE(display.XDoTool("mousemove --window " + main + " 120 371 click 1"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(display.XDoTool("key --delay 100 Down Down Right Down Down Down Return"));
    const std::string chooser = display.Window("^Append list from");
    ASSERT_FALSE(chooser.empty()) << ReadFile(tmp.Path / "err");
    ASSERT_TRUE(display.XDoTool("windowfocus --sync " + chooser));
    ASSERT_TRUE(display.XDoTool("type '" + picture.string() + "'"));
    ASSERT_TRUE(display.XDoTool("key Return"));
    const std::string box = display.Window("^Error$");
    ASSERT_FALSE(box.empty()) << ReadFile(tmp.Path / "err");

    EXPECT_EQ(XIds(XProp(display, box, "WM_TRANSIENT_FOR")), std::vector<std::string>{main});
    std::vector<std::string> stacking;
    ASSERT_TRUE(WaitFor([&] {
        stacking = XIds(XProp(display, "-root", "_NET_CLIENT_LIST_STACKING"));
        return std::find(stacking.begin(), stacking.end(), box) != stacking.end();
    }));
    const auto noteAt = std::find(stacking.begin(), stacking.end(), main);
    ASSERT_NE(noteAt, stacking.end());
    EXPECT_GT(std::find(stacking.begin(), stacking.end(), box), noteAt) << "bottom to top";

    ASSERT_TRUE(display.XDoTool("windowfocus --sync " + box));
    ASSERT_TRUE(display.XDoTool("key Return"));
    std::string focus;
    EXPECT_TRUE(WaitFor([&] {
        return display.XDoTool("getwindowfocus", &focus) &&
               focus.substr(0, focus.find('\n')) == main;
    })) << focus;
}

} // namespace
