// The item commands once their dialog is answered, on the real main window
// with 10,000 items shown: adding an item (top of the list), editing one and
// deleting one near the top, each followed by the column's repaint. Each is
// one panel operation; a rebuild of the column would cost far more.

#include "bench/BenchMain.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "platform/AutoStart.h"
#include "platform/TrayIcon.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ItemCount = 10000;
constexpr double Now = 46000.5;

TToDoItem* NewItem(int id) {
    auto* item = new TToDoItem;
    item->ID = id;
    item->Title = "Something to do, item " + std::to_string(id);
    item->CategoryID = -1;
    item->Priority = 50;
    item->Created = Now;
    item->HasDeadline = true;
    item->Deadline = Now + 5 + id % 30;
    item->Expanded = true;
    return item;
}

struct TWindow {
    TWindow() {
        ResolveFolders(Dir.path().toStdString());
        CreateGlobals();
        Settings->FirstTimeRun = false;
        for (int i = 0; i < ItemCount; ++i) {
            ToDoList->Add(NewItem(i));
            Settings->CurListIDs.push_back(std::to_string(i));
        }
        Services.Tray = &Tray;
        Services.AutoStart = &AutoStart;
        Services.Clock = &Clock;
        Form = std::make_unique<TFrmMain>(Services);
        Form->show();
        // Exposed only once the show has gone through the event loop.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        Form->repaint();
    }
    ~TWindow() {
        Form.reset();
        SaveAndFreeGlobals(false);
    }
    QTemporaryDir Dir;
    TNullTrayIcon Tray;
    TNullAutoStart AutoStart;
    TFixedClock Clock{Now};
    TMainWindowServices Services;
    std::unique_ptr<TFrmMain> Form;
};

TWindow* Window = nullptr;

void BM_AddItem(benchmark::State& state) {
    TFrmMain& form = *Window->Form;
    for (auto _ : state) {
        form.AddNewItem(NewItem(ToDoList->NextFreeID()));
        form.PnlItems->repaint();
        state.PauseTiming();
        form.RemoveItem(0, form.CurList->ItemAt(0));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddItem)->Unit(benchmark::kMillisecond);

void BM_EditItem(benchmark::State& state) {
    TFrmMain& form = *Window->Form;
    const int index = 2; // in view, so the repaint shows the change
    TToDoItem* item = form.CurList->ItemAt(index);
    int n = 0;
    for (auto _ : state) {
        item->Title =
            (++n % 2) ? "A much longer title that wraps onto a second line of the panel" : "Short";
        form.ShowEditedItem(index, item);
        form.PnlItems->repaint();
    }
}
BENCHMARK(BM_EditItem)->Unit(benchmark::kMillisecond);

void BM_DeleteItem(benchmark::State& state) {
    TFrmMain& form = *Window->Form;
    const int index = 2; // in view, so the repaint shows the change
    for (auto _ : state) {
        form.RemoveItem(index, form.CurList->ItemAt(index));
        form.PnlItems->repaint();
        state.PauseTiming();
        // Put one back so that the list keeps its length.
        TToDoItem* item = NewItem(ToDoList->NextFreeID());
        ToDoList->Add(item);
        form.CurList->Insert(index, item);
        form.PnlItems->Insert(index, item->ID, item->Title, 0, 50, true, false, {});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteItem)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(
        argc, argv, [] { Window = new TWindow; }, [] { delete Window; });
}
