#pragma once

// The real main window over a list of plain items, all shown, drawn once:
// what the item and history benchmarks work on.

#include "common/Common.h"
#include "forms/Form_Main.h"
#include "platform/Services.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>

inline constexpr double BenchNow = 46000.5;

inline TToDoItem* BenchItem(int id) {
    auto* item = new TToDoItem;
    item->ID = id;
    item->Title = "Something to do, item " + std::to_string(id);
    item->CategoryID = -1;
    item->Priority = 50;
    item->Created = BenchNow;
    item->HasDeadline = true;
    item->Deadline = BenchNow + 5 + id % 30;
    item->Expanded = true;
    return item;
}

struct TItemsWindow {
    explicit TItemsWindow(int itemCount) {
        ResolveFolders(Dir.path().toStdString());
        CreateGlobals();
        Settings->FirstTimeRun = false;
        for (int i = 0; i < itemCount; ++i) {
            ToDoList->Add(BenchItem(i));
            Settings->CurListIDs.push_back(std::to_string(i));
        }
        Services().Tray = &Tray;
        Services().AutoStart = &AutoStart;
        Services().Clock = &Clock;
        Form = std::make_unique<TFrmMain>();
        Form->show();
        // Exposed only once the show has gone through the event loop.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        Form->repaint();
    }
    ~TItemsWindow() {
        Form.reset();
        Services() = TServices();
        SaveAndFreeGlobals(false);
    }
    QTemporaryDir Dir;
    TNullTrayIcon Tray;
    TNullAutoStart AutoStart;
    TFixedClock Clock{BenchNow};
    std::unique_ptr<TFrmMain> Form;
};
