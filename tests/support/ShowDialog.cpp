// Opens one of the program's dialogs with sample content on the real display,
// for tools/screenshot.sh. Usage: show_dialog NAME
#include "app/Common.h"
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"
#include "forms/Form_Settings.h"
#include "forms/WinDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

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
    } else if (!std::strncmp(name, "settings-", 9) || !std::strcmp(name, "color") ||
               !std::strcmp(name, "font")) {
        // Settings of a user who has changed a few things, in a folder of its own.
        QTemporaryDir dir;
        ResolveFolders(dir.path().toStdString());
        CreateGlobals();
        Settings->CreationShow = true;
        Settings->CreationOrder = 2;
        Settings->CategoryOrder = 3;
        Settings->DateTimeFormat = "dd mmm (ddd), hh:nn";
        Settings->ListCaption = "Home and work";
        CustomColorTable[0] = 0x3C8CF0;
        CustomColorTable[1] = 0x9B5A2D;
        if (!std::strcmp(name, "color")) {
            TColor color = Settings->BorderColor;
            ChooseColorDialog(nullptr, color);
        } else if (!std::strcmp(name, "font")) {
            ChooseFontDialog(nullptr, Settings->TitleFont);
        } else {
            TFrmSettings dialog;
            dialog.LoadSettings(*Settings);
            const int tab = !std::strcmp(name, "settings-fields") ? 1
                            : !std::strcmp(name, "settings-misc") ? 2
                                                                  : 0;
            dialog.PageControl->setCurrentIndex(tab);
            dialog.BoxFields->setCurrentRow(2);
            dialog.exec();
        }
        SaveAndFreeGlobals(false);
    } else {
        std::fprintf(stderr, "usage: show_dialog msg-info|msg-check|msg-error|msg-confirm|input|"
                             "settings-cosmetics|settings-fields|settings-misc|color|font\n");
        return 2;
    }
    return 0;
}
