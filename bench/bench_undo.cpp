// The list's history on the real main window: undo and redo of a delete with
// 10,000 items shown, undo of a load of 100,000 items, and the memory that 200
// steps of bar clicks hold.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "forms/ListSteps.h"
#include "widgets/Class_ItemsPanel.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>

// Live heap bytes, for the memory a history holds.
static std::atomic<long long> LiveBytes{0};

// Replaces the global operator new for the whole program, to keep LiveBytes for
// BM_BarClickHistory. It adds the usable size of the block, which delete can ask for again, so
// both sides count the same number. A request for 0 bytes becomes 1, as new must not return null.
void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    LiveBytes += static_cast<long long>(malloc_usable_size(p));
    return p;
}

// The size has to be read before the block is freed. A null pointer counts nothing.
void operator delete(void* p) noexcept {
    if (p)
        LiveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// Forwards to the one above, so that each block is subtracted exactly once.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

void BM_UndoRedoDelete(benchmark::State& state) {
    TItemsWindow window(10000);
    TFrmMain& form = *window.Form;
    // The delete is made once, before the clock runs. Each pass undoes and redoes it, and so ends
    // in the state it began in.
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
    TItemsWindow window(2000);
    TFrmMain& form = *window.Form;
    const std::string path = window.Dir.filePath("big.sav").toStdString();
    {
        // In a block of its own, so that this list is freed before the window loads the file.
        TToDoList big;
        for (int i = 0; i < 100000; ++i)
            big.Add(BenchItem(i));
        big.SaveTo(path);
    }
    form.LoadListFile(path, false);
    // Argument 0 times the undo, 1 the redo. Both run in every pass, as each needs the state the
    // other leaves; the one not asked for runs with the clock paused.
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
    TItemsWindow window(10000);
    TFrmMain& form = *window.Form;
    long long held = 0;
    for (auto _ : state) {
        // Frees the 200 steps of the pass before, so that they are not part of the starting count.
        form.UndoStack->clear();
        const long long before = LiveBytes;
        // Goes over the first 50 items four times. The times given to the steps run from 0 to
        // 1,990,000, 10,000 apart.
        for (int i = 0; i < 200; ++i) {
            TToDoItem* item = form.CurList->ItemAt(i % 50);
            // Clicks far apart: none merges with the one before.
            form.UndoStack->push(new TBarStep(form, item, i % 2 == 0, item->Progress,
                                              (item->Progress + 10) % 100, i * 10000LL));
        }
        // What the steps still hold after the clicks; memory freed again on the way cancels out.
        // The last pass gives the reported number.
        held = LiveBytes - before;
    }
    state.counters["KB_for_200_steps"] = static_cast<double>(held) / 1024.0;
}
BENCHMARK(BM_BarClickHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// No window is made up front: each benchmark builds its own, with the number of items it needs.
int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv);
}
