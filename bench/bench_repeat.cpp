// The done rule of repeating items on the real main window with 100,000 items
// shown: a repeating item's progress set to 100 % as a bar click sets it,
// which makes the next occurrence in its place and pushes one step, followed
// by the column's repaint. Near the top of the list (the new panel moves every
// panel below it) and at its end (the look-ups walk the whole list).

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "widgets/Class_ItemsPanel.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

constexpr int ItemCount = 100000;
TItemsWindow* Window = nullptr;

void DoneRule(benchmark::State& state, int index) {
    TFrmMain& form = *Window->Form;
    TToDoItem* item = form.CurList->ItemAt(index);
    item->Rec = "FREQ=WEEKLY";
    const int count = ToDoList->Count();
    for (auto _ : state) {
        form.PnlItems->UpdateItem(index, item->Title, 100, item->Priority, false, {});
        form.PnlItems->repaint();
        state.PauseTiming();
        if (ToDoList->Count() != count + 1 || !item->Rec.empty())
            state.SkipWithError("the done rule made no next item");
        form.UndoStack->undo(); // the item at 0 % with its rule, the new one gone
        state.ResumeTiming();
    }
    state.SetLabel("100,000 items");
}

void BM_DoneRuleNearTop(benchmark::State& state) {
    DoneRule(state, 2);
}
BENCHMARK(BM_DoneRuleNearTop)->Unit(benchmark::kMillisecond);

void BM_DoneRuleAtEnd(benchmark::State& state) {
    DoneRule(state, ItemCount - 1);
}
BENCHMARK(BM_DoneRuleAtEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(
        argc, argv, [] { Window = new TItemsWindow(ItemCount); }, [] { delete Window; });
}
