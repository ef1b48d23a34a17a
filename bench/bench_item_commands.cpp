// The item commands once their dialog is answered, on the real main window
// with 10,000 items shown: adding an item (top of the list), editing one and
// deleting one near the top, each followed by the column's repaint. Each is
// one panel operation; a rebuild of the column would cost far more.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "widgets/Class_ItemsPanel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ItemCount = 10000;
TItemsWindow* Window = nullptr;

void BM_AddItem(benchmark::State& state) {
    TFrmMain& form = *Window->Form;
    for (auto _ : state) {
        form.AddNewItem(BenchItem(ToDoList->NextFreeID()));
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
        TToDoItem* item = BenchItem(ToDoList->NextFreeID());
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
        argc, argv, [] { Window = new TItemsWindow(ItemCount); }, [] { delete Window; });
}
