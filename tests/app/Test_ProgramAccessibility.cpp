// The list window as a screen reader reads it: the built program on a private
// X server and a private session bus with its own accessibility bus, read with
// pyatspi by tests/app/atspi/check_tree.py.
#include "tests/support/ProgramRunner.h"
#include "tests/support/XDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Item(int id, const char* title, int progress, int priority) {
    return "<id>" + std::to_string(id) + "</id><Ttl>" + title + "</Ttl><categ>-1</categ><prio>" +
           std::to_string(priority) + "</prio><prog>" + std::to_string(progress) +
           "</prog><crt>45000.5</crt><edt>45001.5</edt><hl>0</hl><deadl>46000</deadl>"
           "<hasdead>1</hasdead><expa>1</expa>\r\n";
}

bool HasPyAtspi() {
    return std::system("/usr/bin/python3 -c 'import pyatspi' >/dev/null 2>&1") == 0;
}

} // namespace

TEST(ProgramAccessibility, AScreenReaderReadsTheListItsBarsAndGlyphs) {
    if (!HasTool("Xvfb") || !HasTool("xdotool") || !HasTool("dbus-run-session") || !HasPyAtspi())
        GTEST_SKIP() << "needs Xvfb, xdotool, dbus-run-session and python3-pyatspi";
    TTempDir tmp;
    const fs::path data = tmp.Path / "data";
    fs::create_directories(data);
    WriteFile(data / "list.cfg", Item(4, "Buy milk", 30, 50) + Item(7, "Call Bob", 60, 20) +
                                     Item(9, "Pay rent", 0, 90));
    WriteFile(data / "settings.cfg",
              "object TSettings\r\n  Left = 0\r\n  Top = 0\r\n  Width = 277\r\n  Height = 390\r\n"
              "  FirstTimeRun = False\r\n  AutoRun = False\r\n  CurListIDs.Strings = (\r\n"
              "    '4'\r\n    '7'\r\n    '9')\r\nend\r\n");
    // Their deadlines are past: a reminder's popup would take the focus.
    TurnRemindersOff(data);
    TXDisplay display;
    ASSERT_TRUE(display.Ready());
    fs::create_directories(tmp.Path / "runtime");
    fs::permissions(tmp.Path / "runtime", fs::perms::owner_all);
    const std::string command =
        "cd '" + tmp.Path.string() + "' && DISPLAY=" + display.Name + " XDG_RUNTIME_DIR='" +
        (tmp.Path / "runtime").string() + "' XDG_CONFIG_HOME='" + (tmp.Path / "config").string() +
        "' timeout 60 dbus-run-session -- /usr/bin/python3 " TICKWELL_SOURCE_DIR
        "/tests/app/atspi/check_tree.py " TICKWELL_BIN " '" +
        data.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    // Every check ran: the script ends early only on a failure.
    EXPECT_NE(output.find("16 checks, 0 failed"), std::string::npos) << output;
}
