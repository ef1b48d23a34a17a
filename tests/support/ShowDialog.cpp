// Opens one of the program's dialogs with sample content on the real display,
// for tools/screenshot.sh. Usage: show_dialog NAME
#include "app/Common.h"
#include "forms/Form_About.h"
#include "forms/Form_Input.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/Form_Tour.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The list window that the tour draws its pictures from, with sample items.
std::unique_ptr<TFrmMain> SampleMainWindow(const QTemporaryDir& dir) {
    ResolveFolders(dir.path().toStdString());
    CreateGlobals();
    Settings->FirstTimeRun = false;
    Settings->Left = 380;
    Settings->Top = 150;
    const char* titles[] = {"Renew the car insurance", "Water the plants"};
    for (int id = 0; id < 2; ++id) {
        auto* item = new TToDoItem;
        item->ID = id;
        item->Title = titles[id];
        item->CategoryID = -1;
        item->Priority = 80 - 50 * id;
        item->Progress = 30 + 40 * id;
        item->Expanded = true;
        item->HasDeadline = true;
        item->Deadline = SystemClock().Today() + 3 + 2 * id + 0.75;
        ToDoList->Add(item);
        Settings->CurListIDs.push_back(std::to_string(id));
    }
    auto main = std::make_unique<TFrmMain>(TMainWindowServices{});
    main->show();
    return main;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* name = argc > 1 ? argv[1] : "";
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
        MsgConfirm("Are you sure you want to delete this item?\r\n\r\nItem title: %s\r\nDeadline: "
                   "%s\r\nDue by: %s\r\nCategory: %s",
                   {"Renew the car insurance", "Friday, 18 December 2026 18:00", "3 days", "Work"},
                   false);
    } else if (!std::strcmp(name, "input")) {
        std::string text = "Garden";
        ShowInputDialog("Add Category", "Category name:", text);
    } else if (!std::strncmp(name, "tour", 4)) {
        // tour1 .. tour5: the tour at that page.
        QTemporaryDir dir;
        auto main = SampleMainWindow(dir);
        const int page = std::atoi(name + 4) - 1;
        QTimer::singleShot(300, [page] {
            if (auto* tour = qobject_cast<TFrmTour*>(QApplication::activeModalWidget())) {
                while (tour->PgCtrl->currentIndex() < page)
                    tour->BitBtnNextClick();
            }
        });
        main->OpenTour();
        main.reset();
        SaveAndFreeGlobals(false);
    } else if (!std::strcmp(name, "about")) {
        ShowAboutBox();
    } else {
        std::fprintf(stderr, "usage: show_dialog "
                             "msg-info|msg-check|msg-error|msg-confirm|input|tour1..tour5|about\n");
        return 2;
    }
    return 0;
}
