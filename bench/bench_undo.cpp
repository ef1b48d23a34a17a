// The list's history on the real main window: undo and redo of a delete with
// 10,000 items shown, undo of a load of 100,000 items, and the memory that 200
// steps of bar clicks hold.

#include "bench/BenchMain.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "forms/ListSteps.h"
#include "tests/mock/NullAutoStart.h"
#include "tests/mock/NullTrayIcon.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>

// Live heap bytes, for the memory a history holds.
static std::atomic<long long> LiveBytes{0};

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    LiveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

void operator delete(void* p) noexcept {
    if (p)
        LiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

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
    explicit TWindow(int items) {
        ResolveFolders(Dir.path().toStdString());
        CreateGlobals();
        Settings->FirstTimeRun = false;
        for (int i = 0; i < items; ++i) {
            ToDoList->Add(NewItem(i));
            Settings->CurListIDs.push_back(std::to_string(i));
        }
        Services.Tray = &Tray;
        Services.AutoStart = &AutoStart;
        Services.Clock = &Clock;
        Form = std::make_unique<TFrmMain>(Services);
        Form->show();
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

void BM_UndoRedoDelete(benchmark::State& state) {
    TWindow window(10000);
    TFrmMain& form = *window.Form;
    form.RemoveItem(2, form.CurList->ItemAt(2));
    for (auto _ : state) {
        form.UndoStack->undo();
        form.PnlItems->repaint();
        form.UndoStack->redo();
        form.PnlItems->repaint();
    }
    state.SetLabel("one undo and one redo, 10,000 items");
}
BENCHMARK(BM_UndoRedoDelete)->Unit(benchmark::kMillisecond);

void BM_UndoLoad(benchmark::State& state) {
    TWindow window(2000);
    TFrmMain& form = *window.Form;
    const std::string path = window.Dir.filePath("big.sav").toStdString();
    {
        TToDoList big;
        for (int i = 0; i < 100000; ++i)
            big.Add(NewItem(i));
        big.SaveTo(path);
    }
    form.LoadListFile(path, false);
    const bool timeUndo = state.range(0) == 0;
    for (auto _ : state) {
        if (!timeUndo)
            state.PauseTiming();
        form.UndoStack->undo();
        form.PnlItems->repaint();
        if (timeUndo)
            state.PauseTiming();
        else
            state.ResumeTiming();
        form.UndoStack->redo();
        form.PnlItems->repaint();
        if (timeUndo)
            state.ResumeTiming();
    }
    state.SetLabel(timeUndo ? "undo of a load of 100,000 items over 2,000"
                            : "redo of that load: 100,000 items back");
}
BENCHMARK(BM_UndoLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BarClickHistory(benchmark::State& state) {
    TWindow window(10000);
    TFrmMain& form = *window.Form;
    long long held = 0;
    for (auto _ : state) {
        form.UndoStack->clear();
        const long long before = LiveBytes;
        for (int i = 0; i < 200; ++i) {
            TToDoItem* item = form.CurList->ItemAt(i % 50);
            // Clicks far apart: none merges with the one before.
            form.UndoStack->push(new TBarStep(form, item, i % 2 == 0, item->Progress,
                                              (item->Progress + 10) % 100, i * 10000LL));
        }
        held = LiveBytes - before;
    }
    state.counters["KB_for_200_steps"] = static_cast<double>(held) / 1024.0;
}
BENCHMARK(BM_BarClickHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
