// Opens one of the program's dialogs with sample content on the real display,
// for tools/screenshot.sh. Usage: show_dialog NAME
#include "app/Common.h"
#include "data/DateTime.h"
#include "forms/Form_DueBy.h"
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* name = argc > 1 ? argv[1] : "";
    QTemporaryDir data;
    ResolveFolders(data.path().toStdString());
    CreateGlobals();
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
    } else if (!std::strcmp(name, "due-by")) {
        int days = 0;
        ShowDueByDialog(days, SystemClock());
    } else {
        std::fprintf(stderr,
                     "usage: show_dialog msg-info|msg-check|msg-error|msg-confirm|input|due-by\n");
        return 2;
    }
    SaveAndFreeGlobals(false);
    return 0;
}
