// Another computer's version of list.cfg renamed over the file while the
// real window shows its 10,000 items: the time from the rename until the
// window shows the item it brought (the data folder is watched, and a change
// is read after 300 ms of quiet, as sync tools write in bursts).

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "data/FileIO.h"
#include "widgets/Class_ItemsPanel.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int ItemCount = 10000;
TItemsWindow* Window = nullptr;

// `changedHere`: each version comes while an item was changed and saved here
// and changed again, so it is merged with the base and our saved versions.
void OutsideChangeShown(benchmark::State& state, bool changedHere) {
    TFrmMain& form = *Window->Form;
    SaveChangedDataFiles(); // the files the other computer changes
    const std::string path = ToDoList->FileName();
    static int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (changedHere) {
            TToDoItem* item = ToDoList->ItemAt(round % ToDoList->Count());
            item->Progress = (item->Progress + 10) % 100;
            SaveChangedDataFiles();
            item->Progress = (item->Progress + 10) % 100;
        }
        TReadResult now = ReadTextFile(path);
        char line[400];
        std::snprintf(line, sizeof line,
                      "<id>%d</id><Ttl>From elsewhere %d</Ttl><categ>-1</categ><prio>50</prio>"
                      "<prog>0</prog><crt>46000</crt><edt>46000</edt><hl>0</hl><deadl>0</deadl>"
                      "<hasdead>0</hasdead><expa>1</expa><uid>00000000-0000-4000-8000-%012d</uid>"
                      "\r\n",
                      ItemCount + 1000 + round, round, round);
        ++round;
        std::string error;
        WriteFileAtomic(path + ".sync.tmp", now.Text + line, &error);
        const int shown = form.CurList->Count();
        state.ResumeTiming();
        std::rename((path + ".sync.tmp").c_str(), path.c_str());
        QElapsedTimer waited;
        waited.start();
        while (form.CurList->Count() == shown && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        form.PnlItems->repaint();
        if (form.CurList->Count() == shown)
            state.SkipWithError("the outside change was not shown");
    }
    state.SetLabel(changedHere ? "10,000 items, changed here too" : "10,000 items");
}
void BM_OutsideChangeShown(benchmark::State& state) {
    OutsideChangeShown(state, false);
}
void BM_OutsideChangeMergedAndShown(benchmark::State& state) {
    OutsideChangeShown(state, true);
}
BENCHMARK(BM_OutsideChangeShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OutsideChangeMergedAndShown)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(
        argc, argv, [] { Window = new TItemsWindow(ItemCount); }, [] { delete Window; });
}
