// Opens one of the program's dialogs with sample content on the real display,
// for tools/screenshot.sh. Usage: show_dialog NAME
#include "app/Common.h"
#include "forms/Form_Input.h"
#include "forms/Form_Item.h"
#include "forms/Form_Msg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>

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
    } else if (!std::strcmp(name, "item-add") || !std::strcmp(name, "item-edit")) {
        QTemporaryDir dir;
        ResolveFolders(dir.path().toStdString());
        CreateGlobals();
        struct {
            const char* Name;
            int Parent;
        } categories[] = {{"Home", -1}, {"Garden", 0}, {"Work", -1}, {"Calls", 2}};
        for (int i = 0; i < 4; ++i) {
            auto* category = new TCategoryItem;
            category->Name = categories[i].Name;
            category->ID = i;
            category->ParentID = categories[i].Parent;
            category->Shown = true;
            CategoryList->Add(category);
        }
        const double now = SystemClock().Now();
        TToDoItem item;
        item.Title = "My item title";
        item.CategoryID = 0;
        item.Priority = 50;
        item.HasDeadline = true;
        item.Deadline = now + 5;
        const bool add = !std::strcmp(name, "item-add");
        if (!add) {
            item.Title = "Renew the car insurance before the end of the month";
            item.CategoryID = 3;
            item.Priority = 85;
            item.Progress = 40;
            item.Highlight = true;
            item.Deadline = std::floor(now) + 3.75;
        }
        ShowItemDialog(item, add ? "Add a to-do item" : "Edit a to-do item");
        SaveAndFreeGlobals(false);
    } else {
        std::fprintf(stderr, "usage: show_dialog "
                             "msg-info|msg-check|msg-error|msg-confirm|input|item-add|item-edit\n");
        return 2;
    }
    return 0;
}
