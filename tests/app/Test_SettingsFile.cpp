// The settings file through the built program: a start, then SIGTERM, then
// what the program left in its data folder.
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool FolderHasEntries(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* e = readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            any = true;
    closedir(dir);
    return any;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tickwell-settingsfile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        FRoot = tmpl;
        FData = FRoot + "/data";
        FRuntime = FRoot + "/runtime";
        ASSERT_EQ(mkdir(FData.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(FRuntime.c_str(), 0700), 0);
        ASSERT_EQ(chmod(FRuntime.c_str(), 0700), 0);
    }
    void TearDown() override { std::system(("rm -rf '" + FRoot + "'").c_str()); }

    std::string Data(const std::string& name) const { return FData + "/" + name; }

    // Starts the program on the data folder, lets it settle, ends it with
    // SIGTERM and returns its exit status; its stderr goes to Stderr.
    int RunAndTerminate() {
        const std::string errPath = FRoot + "/stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0)
                dup2(fd, 2);
            setenv("XDG_RUNTIME_DIR", FRuntime.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // Keep the user's own desktop folders out of reach.
            setenv("HOME", FRoot.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (FRoot + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (FRoot + "/share").c_str(), 1);
            execl(TICKWELL_BIN, TICKWELL_BIN, "--data-dir", FData.c_str(), (char*)nullptr);
            _exit(127);
        }
        EXPECT_GT(pid, 0);
        if (pid <= 0)
            return -1;
        // The instance socket shows the program is up; give it a moment more
        // to reach its event loop, where SIGTERM ends it the orderly way.
        int status = 0;
        for (int i = 0; i < 200 && !FolderHasEntries(FRuntime); ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                Stderr = ReadBytes(errPath);
                ADD_FAILURE() << "the program ended on its own: " << Stderr;
                return -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(1s);
        kill(pid, SIGTERM);
        pid_t done = 0;
        for (int i = 0; i < 300 && done == 0; ++i) {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0)
                std::this_thread::sleep_for(50ms);
        }
        if (done != pid) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end within 15 s of SIGTERM";
        }
        Stderr = ReadBytes(errPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string FRoot, FData, FRuntime;
    std::string Stderr;
};

TEST_F(SettingsFile, HandWrittenValuesSurviveAStartAndAnEnd) {
    // Items 0 and 1 exist, so the current list keeps naming them.
    TToDoList list;
    for (int id : {0, 1}) {
        auto* item = new TToDoItem;
        item->ID = id;
        item->Title = "Item " + std::to_string(id);
        list.Add(item);
    }
    ASSERT_TRUE(list.SaveTo(Data("list.cfg")));

    // Every property changed, in the looser ways a person may write them.
    const std::string handWritten =
        "OBJECT MySettings: TSettings\n"
        "  bordercolor = clGreen\n"
        "  BackColor = $00E0FFFF\n"
        "  HighlightColor = 255\n"
        "  MarginSpacing = 20  ItemSpacing = 9\n"
        "  LineSpacing = 4\n"
        "  Opacity = 80\n"
        "  TitleFont.Charset = RUSSIAN_CHARSET\n"
        "  TitleFont.Color = clNavy\n"
        "  TitleFont.Height = -14\n"
        "  TitleFont.Name = 'DejaVu Sans'\n"
        "  TitleFont.Style = [fsItalic, fsBold]\n"
        "  TitleFont.Pitch = fpVariable\n"
        "  FieldsFont.Charset = 3\n"
        "  FieldsFont.Color = 4210752\n"
        "  FieldsFont.Height = -13\n"
        "  FieldsFont.Name = 'DejaVu Serif'\n"
        "  FieldsFont.Style = [fsUnderline]\n"
        "  Left = 300\n"
        "  Top = 200\n"
        "  Width = 260\n"
        "  Height = 400\n"
        "  DeadlineShow = false\n"
        "  DueDaysShow = FALSE\n"
        "  CategoryShow = False\n"
        "  CreationShow = True\n"
        "  EditionShow = True\n"
        "  DeadlineOrder = 4\n"
        "  DueDaysOrder = 3\n"
        "  CategoryOrder = 2\n"
        "  CreationOrder = 1\n"
        "  EditionOrder = 0\n"
        "  AutoRun = False\n"
        "  AutoHighlight = False\n"
        "  DueDays = 7\n"
        "  DateTimeFormat = 'dd.mm.yyyy hh:nn'\n"
        "  ListCaption = 'Bob''s list '#8212' work, home and everything else that needs ' +\n"
        "    'doing soon'\n"
        "  CustColors.Strings = (\n"
        "    '255' '65280' '16711680' '0' '1' '2' '3' '4' '5' '6' '7' '8' '9' '10' '11'\n"
        "    '-16777211')\n"
        "  FirstTimeRun = False\n"
        "  RolledUp = False\n"
        "  ButtonsHidden = True\n"
        "  ShowUncateged = False\n"
        "  CurListIDs.Strings = ('1' '0')\n"
        "  TopMost = False\n"
        "  AddToHiddenCategInfo = False\n"
        "  EditToHiddenCategInfo = False\n"
        "end\n";
    WriteBytes(Data("settings.cfg"), handWritten);
    TSettings expected;
    ASSERT_EQ(expected.ReadText(handWritten), TSettingsLoad::Applied);

    EXPECT_EQ(RunAndTerminate(), 0) << Stderr;

    std::string written = ReadBytes(Data("settings.cfg"));
    EXPECT_EQ(written, expected.FormatText());
    TSettings back;
    EXPECT_EQ(back.ReadText(written), TSettingsLoad::Applied);
    EXPECT_TRUE(back.SameValues(expected));
    EXPECT_FALSE(Exists(Data("settings.cfg.bak")));
}

TEST_F(SettingsFile, FileReadOnlyInPartIsKeptAsBak) {
    struct Case {
        const char* name;
        std::string text;
        int opacity; // in the file written at the end
    };
    const Case cases[] = {
        {"not well formed",
         "object TSettings\r\n  Opacity = 50\r\n  ListCaption = 'Mine\r\nend\r\n", 95},
        {"stops at a misspelled property",
         "object TSettings\r\n  Opacity = 50\r\n  Opacitty = 3\r\n  Left = 1\r\nend\r\n", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(Data("settings.cfg.bak").c_str());
        WriteBytes(Data("settings.cfg.bak"), "an older copy");
        WriteBytes(Data("settings.cfg"), c.text);

        EXPECT_EQ(RunAndTerminate(), 0) << Stderr;

        EXPECT_EQ(ReadBytes(Data("settings.cfg.bak")), c.text);
        TSettings now;
        EXPECT_EQ(now.ReadText(ReadBytes(Data("settings.cfg"))), TSettingsLoad::Applied);
        EXPECT_EQ(now.Opacity, c.opacity);
        EXPECT_EQ(now.Left, 450);
        EXPECT_NE(Stderr.find(Data("settings.cfg.bak")), std::string::npos) << Stderr;
        EXPECT_NE(Stderr.find("line 3"), std::string::npos) << Stderr;
    }
}

TEST_F(SettingsFile, UnreadableFileIsNotOverwritten) {
    // A link to itself exists but cannot be opened, even by root.
    ASSERT_EQ(symlink("settings.cfg", Data("settings.cfg").c_str()), 0);

    EXPECT_EQ(RunAndTerminate(), 0) << Stderr;

    struct stat st {};
    ASSERT_EQ(lstat(Data("settings.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(Exists(Data("settings.cfg.bak")));
    EXPECT_NE(Stderr.find("cannot read " + Data("settings.cfg")), std::string::npos) << Stderr;
}

} // namespace
