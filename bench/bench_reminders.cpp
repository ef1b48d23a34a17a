// Reminders on the real main window with 100,000 items: re-arming the timer
// after a change walks the whole list for the next due reminder. Every item
// armed (the next one at the end of the list), and none armed (every
// reminder given), where the walk finds nothing and the timer stops.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"

#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int ItemCount = 100000;
TItemsWindow* Window = nullptr;

void Rearm(benchmark::State& state, bool given) {
    TFrmMain& form = *Window->Form;
    for (int i = 0; i < ToDoList->Count(); ++i)
        ToDoList->ItemAt(i)->RemDone = given ? ToDoList->ItemAt(i)->Deadline : 0;
    TToDoItem* last = ToDoList->ItemAt(ItemCount - 1);
    last->Deadline = BenchNow + 1;
    for (auto _ : state) {
        // The change: a new deadline for the last item, which it makes the next.
        last->Deadline += 1e-6;
        if (given)
            last->RemDone = last->Deadline;
        form.ArmReminders();
    }
    if (form.ReminderTimer->isActive() == given)
        state.SkipWithError("the timer is not as armed as the list");
    state.SetLabel("100,000 items");
}

void BM_RearmEveryItemArmed(benchmark::State& state) {
    Rearm(state, false);
}
BENCHMARK(BM_RearmEveryItemArmed)->Unit(benchmark::kMillisecond);

void BM_RearmNoneArmed(benchmark::State& state) {
    Rearm(state, true);
}
BENCHMARK(BM_RearmNoneArmed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(
        argc, argv, [] { Window = new TItemsWindow(ItemCount); }, [] { delete Window; });
}
