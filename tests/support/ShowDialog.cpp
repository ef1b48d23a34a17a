// Opens one of the program's dialogs with sample content on the real display,
// for tools/screenshot.sh. Usage: show_dialog NAME
#include "common/Common.h"
#include "data/DateTime.h"
#include "forms/Form_About.h"
#include "forms/Form_Category.h"
#include "forms/Form_DueBy.h"
#include "forms/Form_Input.h"
#include "forms/Form_Item.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/Form_Settings.h"
#include "forms/Form_Tour.h"
#include "forms/WinDialogs.h"
#include "platform/FileDialogs.h"
#include "platform/Services.h"
#include "tests/support/GlobalData.h"
#include "ui_Form_About.h"
#include "ui_Form_Category.h"
#include "ui_Form_DueBy.h"
#include "ui_Form_Input.h"
#include "ui_Form_Item.h"
#include "ui_Form_Msg.h"
#include "ui_Form_Settings.h"
#include "ui_Form_Tour.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The list window that the tour draws its pictures from, with sample items.
std::unique_ptr<TFrmMain> SampleMainWindow() {
    // Everything the window reads is put into the globals before it is built below, so it shows
    // the sample list from the start.
    Settings->FirstTimeRun = false;
    Settings->Left = 380;
    Settings->Top = 150;
    const char* titles[] = {"Renew the car insurance", "Water the plants"};
    for (int id = 0; id < 2; ++id) {
        auto* item = new TToDoItem;
        item->ID = id;
        item->Title = titles[id];
        // -1 stands for no category, so the samples need no entries in CategoryList.
        item->CategoryID = -1;
        // The two items differ in both bars: the first has priority 80 and progress 30, the second
        // 30 and 70.
        item->Priority = 80 - 50 * id;
        item->Progress = 30 + 40 * id;
        item->Expanded = true;
        item->HasDeadline = true;
        // Dates count in days and the fraction is the time of day, so .75 is 18:00. The first item
        // is due in three days, the second in five.
        item->Deadline = SystemClock().Today() + 3 + 2 * id + 0.75;
        ToDoList->Add(item);
        // The current list keeps ids as text, here "0" and "1", matching the ID fields set above.
        Settings->CurListIDs.push_back(std::to_string(id));
    }
    auto main = std::make_unique<TFrmMain>();
    main->show();
    return main;
}

} // namespace

namespace {

// A category manager over nested categories, some hidden, one selected.
void ShowCategories() {
    // ParentID refers to a row's position, because ids are given out from 0 in this order. Calls
    // and Reports belong to Work (0), Garden and Repairs to Home (3), Roses to Garden (4), and
    // Flights to the hidden Travel (7). Moving or inserting a row means renumbering the parents.
    const struct {
        const char* Name;
        int ParentID;
        bool Shown;
    } rows[] = {{"Work", -1, true},     {"Calls", 0, true},    {"Reports", 0, false},
                {"Home", -1, true},     {"Garden", 3, true},   {"Roses", 4, true},
                {"Repairs", 3, true},   {"Travel", -1, false}, {"Flights", 7, true},
                {"Birthdays", -1, true}};
    int id = 0;
    for (const auto& row : rows) {
        auto* category = new TCategoryItem;
        category->Name = row.Name;
        category->ParentID = row.ParentID;
        category->ID = id++;
        category->Shown = row.Shown;
        CategoryList->Add(category);
    }
    Settings->ShowUncateged = true;
    TFrmCategory dialog;
    // The entries have to be loaded before EntryOf can find the one to select; 4 is Garden, which
    // has both a parent and a child.
    dialog.LoadCategories();
    dialog.Controls().BoxCateg->setCurrentItem(dialog.EntryOf(4));
    dialog.exec();
}

// The item editor over nested categories, for a new item or an edited one.
void ShowItem(bool add) {
    // As in ShowCategories, ParentID is a row position: Garden lies under Home (0) and Calls under
    // Work (2).
    const struct {
        const char* Name;
        int ParentID;
    } rows[] = {{"Home", -1}, {"Garden", 0}, {"Work", -1}, {"Calls", 2}};
    int id = 0;
    for (const auto& row : rows) {
        auto* category = new TCategoryItem;
        category->Name = row.Name;
        category->ParentID = row.ParentID;
        category->ID = id++;
        category->Shown = true;
        CategoryList->Add(category);
    }
    const double now = SystemClock().Now();
    TToDoItem item;
    item.Title = "My item title";
    item.CategoryID = 0;
    item.Priority = 50;
    item.HasDeadline = true;
    // Five whole days from this moment, so the time of day shown is that of the run.
    item.Deadline = now + 5;
    // An edited item replaces the values above and also sets progress, highlight and repetition,
    // which a new item leaves at their defaults.
    if (!add) {
        item.Title = "Renew the car insurance before the end of the month";
        item.CategoryID = 3;
        item.Priority = 85;
        item.Progress = 40;
        item.Highlight = true;
        // floor drops the time of day, so the deadline is 18:00 three days ahead at whatever hour
        // the tool runs: 46000.4 becomes 46003.75.
        item.Deadline = std::floor(now) + 3.75;
        item.Rec = "FREQ=MONTHLY;X-FROM=DONE";
    }
    ShowItemDialog(item, add ? "Add a to-do item" : "Edit a to-do item");
}

// The file chooser of "Save All Items as ..." (or of the text export) in a
// folder that holds a few list files.
void ShowFileChooser(bool exportText) {
    // The folder and its files are deleted when this function returns, which is after the chooser
    // has closed.
    QTemporaryDir folder;
    // With both kinds of file present, the .sav filter and the .txt filter each have something to
    // match.
    for (const char* name : {"my list.sav", "work.sav", "holidays 2026.sav", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write("<id>0</id><Ttl>Sample</Ttl>\r\n");
    }
    TFileDialogRequest request;
    request.InitialFolder = folder.path();
    if (exportText) {
        request.Title = QStringLiteral("Export as text file ...");
        request.Filters << QStringLiteral("Text files (*.txt)")
                        << QStringLiteral("Markdown files (*.md)");
        request.FileName = QStringLiteral("my list");
        request.DefaultExtension = QStringLiteral(".txt");
    } else {
        request.Title = QStringLiteral("Save all items as ...");
        request.Filters << QStringLiteral("To-do list files (*.sav)");
        request.FileName = QStringLiteral("my list.sav");
        request.DefaultExtension = QStringLiteral(".sav");
    }
    TQtFileDialogs dialogs;
    TFileNames names;
    // Only the choice of a name is shown: the answer in names is dropped and no list is written.
    dialogs.SaveFileDialog(request, names);
}

} // namespace

// The first argument picks one branch, which shows its dialog and returns once that is closed. A
// missing argument becomes an empty name, matches no branch and ends in the usage message with
// exit code 2.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* name = argc > 1 ? argv[1] : "";
    TGlobalData data;
    if (!std::strcmp(name, "msg-info")) {
        MsgInfo("The item is added to a hidden category \"%s\", therefore it's not shown "
                "now.\r\n\r\nTo show the item, do not hide the category.",
                {"Home > Garden"});
    } else if (!std::strcmp(name, "msg-check")) {
        bool checked = false;
        MsgInfoWithCheck("The item is now assigned to a hidden category \"%s\", therefore it "
                         "will be hidden.\r\n\r\nTo show the item, do not hide the category.",
                         {"Home > Garden"}, "Do not show this message again", checked);
    } else if (!std::strcmp(name, "msg-error")) {
        MsgError("Please enter a category name.\r\n\r\nIf you do not wish to add a category "
                 "now, click the Cancel button instead.");
    } else if (!std::strcmp(name, "msg-confirm")) {
        // The four values match the four %s in order. The date is fixed text, so the picture is
        // the same on every run.
        MsgConfirm("Are you sure you want to delete this item?\r\n\r\nItem title: %s\r\nDeadline: "
                   "%s\r\nDue by: %s\r\nCategory: %s",
                   {"Renew the car insurance", "Friday, 18 December 2026 18:00", "3 days", "Work"},
                   false);
    } else if (!std::strcmp(name, "msg-not-a-list")) {
        MsgError("%s is not a Tickwell list file",
                 {QDir::homePath().toStdString() + "/Pictures/holidays/beach.sav"});
    } else if (!std::strcmp(name, "save-list")) {
        ShowFileChooser(false);
    } else if (!std::strcmp(name, "export-text")) {
        ShowFileChooser(true);
    } else if (!std::strcmp(name, "input")) {
        std::string text = "Garden";
        ShowInputDialog("Add Category", "Category name:", text);
    } else if (!std::strcmp(name, "due-by")) {
        int days = 0;
        ShowDueByDialog(days, SystemClock());
    } else if (!std::strcmp(name, "category")) {
        ShowCategories();
    } else if (!std::strcmp(name, "item-add") || !std::strcmp(name, "item-edit")) {
        // One branch serves both names: the comparison gives true for item-add and false for
        // item-edit.
        ShowItem(!std::strcmp(name, "item-add"));
    } else if (!std::strncmp(name, "tour", 4)) {
        // tour1 .. tour5: the tour at that page.
        auto main = SampleMainWindow();
        // "tour3" gives 2, the zero-based page index. Plain "tour" gives -1, which leaves the tour
        // at its first page.
        const int page = std::atoi(name + 4) - 1;
        // The timer has to be set before OpenTour, whose modal loop holds up this function until
        // the tour closes; the timer then fires inside that loop.
        QTimer::singleShot(300, [page] {
            if (auto* tour = qobject_cast<TFrmTour*>(QApplication::activeModalWidget())) {
                // Pages are turned with the Next button's own handler, as a user would: reaching
                // index 2 from 0 takes two calls.
                while (tour->Controls().PgCtrl->currentIndex() < page)
                    tour->BitBtnNextClick();
            }
        });
        main->OpenTour();
        // The window goes while the globals it was built on still exist.
        main.reset();
    } else if (!std::strcmp(name, "about")) {
        ShowAboutBox();
    } else if (!std::strncmp(name, "settings-", 9) || !std::strcmp(name, "color") ||
               !std::strcmp(name, "font")) {
        // Settings of a user who has changed a few things, in a folder of its own.
        Settings->CreationShow = true;
        Settings->CreationOrder = 2;
        Settings->CategoryOrder = 3;
        Settings->DateTimeFormat = "dd mmm (ddd), hh:nn";
        Settings->ListCaption = "Home and work";
        // Red is in the low byte of a TColor: 0x3C8CF0 is red 240, green 140, blue 60.
        CustomColorTable[0] = 0x3C8CF0;
        CustomColorTable[1] = 0x9B5A2D;
        if (!std::strcmp(name, "color")) {
            // The colour dialog works on a copy, so BorderColor keeps its value.
            TColor color = Settings->BorderColor;
            ChooseColorDialog(nullptr, color);
        } else if (!std::strcmp(name, "font")) {
            ChooseFontDialog(nullptr, Settings->TitleFont);
        } else {
            TFrmSettings dialog;
            dialog.LoadSettings(*Settings);
            // settings-fields opens tab 1 and settings-misc tab 2; any other name starting with
            // settings- opens tab 0.
            const int tab = !std::strcmp(name, "settings-fields") ? 1
                            : !std::strcmp(name, "settings-misc") ? 2
                                                                  : 0;
            dialog.Controls().PageControl->setCurrentIndex(tab);
            dialog.Controls().BoxFields->setCurrentRow(2);
            dialog.exec();
        }
    } else {
        std::fprintf(stderr, "usage: show_dialog NAME (see tools/screenshot.sh)\n");
        return 2;
    }
    return 0;
}
