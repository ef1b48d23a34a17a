// The settings file through the built program: a start, then SIGTERM, then
// what the program left in its data folder.
#include "data/Class_Settings.h"
#include "data/Class_ToDoList.h"

#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        FData = (FTmp.Path / "data").string();
        FRuntime = FTmp.Path / "runtime";
        fs::create_directories(FData);
        fs::create_directories(FRuntime);
        fs::permissions(FRuntime, fs::perms::owner_all, fs::perm_options::replace);
    }

    std::string Data(const std::string& name) const { return FData + "/" + name; }

    // Starts the program on the data folder, waits until it is up, ends it
    // with SIGTERM and returns its exit status; its output goes to Stderr.
    int RunAndTerminate() {
        const fs::path errPath = FTmp.Path / "stderr.txt";
        TProgram program(FRuntime, {"--data-dir", FData}, errPath);
        bool up = WaitFor([&] { return InstanceListening(FRuntime); });
        EXPECT_TRUE(up) << "the program did not come up";
        program.Terminate();
        int status = program.Wait(std::chrono::seconds(15));
        Stderr = ReadFile(errPath);
        EXPECT_NE(status, -1) << "the program did not end within 15 s of SIGTERM";
        return status;
    }

    TTempDir FTmp;
    std::string FData;
    fs::path FRuntime;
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
        "  FirstTimeRun = True\n"
        "  RolledUp = False\n"
        "  ButtonsHidden = True\n"
        "  ShowUncateged = False\n"
        "  CurListIDs.Strings = ('1' '0')\n"
        "  TopMost = False\n"
        "  AddToHiddenCategInfo = False\n"
        "  EditToHiddenCategInfo = False\n"
        "end\n";
    WriteFile(Data("settings.cfg"), handWritten);
    TSettings expected;
    ASSERT_EQ(expected.ReadText(handWritten), TSettingsLoad::Applied);
    // A first start is a change (the tour was shown), so the end writes the
    // settings; without a change the file would stay as written.
    expected.FirstTimeRun = false;

    EXPECT_EQ(RunAndTerminate(), 0) << Stderr;

    std::string written = ReadFile(Data("settings.cfg"));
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
        WriteFile(Data("settings.cfg.bak"), "an older copy");
        WriteFile(Data("settings.cfg"), c.text);

        EXPECT_EQ(RunAndTerminate(), 0) << Stderr;

        EXPECT_EQ(ReadFile(Data("settings.cfg.bak")), c.text);
        TSettings now;
        EXPECT_EQ(now.ReadText(ReadFile(Data("settings.cfg"))), TSettingsLoad::Applied);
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
