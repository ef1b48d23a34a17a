// Calendar files of 10,000 items: the export as the menu entry writes it
// (the iCalendar text and its atomic write, todo.txt beside it) and the
// import as "Import Calendar File ..." does it once the file is chosen
// (reading and parsing the file, the mapping onto items, the one step and the
// rebuild of the list column) on the real main window, which holds 10,000
// items of its own. Half of the file's to-dos update items of the window
// (newer), half are new.

#include "bench/BenchMain.h"
#include "bench/ItemsWindow.h"
#include "data/FileIO.h"
#include "model/CalendarExchange.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int ItemCount = 10000;
TItemsWindow* Window = nullptr;

void GiveItemsFields(TToDoList& items) {
    for (int i = 0; i < items.Count(); ++i) {
        TToDoItem& item = *items.ItemAt(i);
        item.Uid = "00000000-0000-4000-8000-" + std::string(12 - std::to_string(i).size(), '0') +
                   std::to_string(i);
        item.Priority = (i * 7) % 101;
        item.Progress = (i * 13) % 101;
        item.Edited = BenchNow - 1;
        item.Highlight = i % 10 == 0;
        if (i % 5 == 0)
            item.Rec = "FREQ=WEEKLY;BYDAY=MO,TH";
    }
}

// The calendar and todo.txt files use no date texts.
TItemTextContext Context() {
    return {*Settings, *CategoryList, Window->Clock, [](double) { return std::string(); }};
}

// The window's items, half of them with other uids and later edits.
std::string CalendarFile() {
    TToDoList file;
    for (int i = 0; i < ItemCount; ++i)
        file.Add(BenchItem(i));
    GiveItemsFields(file);
    for (int i = 0; i < ItemCount; ++i) {
        TToDoItem& item = *file.ItemAt(i);
        item.Edited = BenchNow;
        if (i % 2 == 1)
            item.Uid[0] = 'f';
    }
    const std::string path = Window->Dir.filePath("import.ics").toStdString();
    WriteFileAtomic(path, WriteICalendar(file, *CategoryList));
    return path;
}

void BM_ExportCalendar(benchmark::State& state) {
    const std::string path = Window->Dir.filePath("export.ics").toStdString();
    const TItemTextContext context = Context();
    for (auto _ : state) {
        const std::string text = ExportItems(*ToDoList, TExportFormat::Calendar, context);
        if (!WriteFileAtomic(path, text))
            state.SkipWithError("the file could not be written");
    }
}
BENCHMARK(BM_ExportCalendar)->Unit(benchmark::kMillisecond);

void BM_ExportTodoTxt(benchmark::State& state) {
    const std::string path = Window->Dir.filePath("todo.txt").toStdString();
    const TItemTextContext context = Context();
    for (auto _ : state)
        if (!WriteFileAtomic(path, ExportItems(*ToDoList, TExportFormat::TodoTxt, context)))
            state.SkipWithError("the file could not be written");
}
BENCHMARK(BM_ExportTodoTxt)->Unit(benchmark::kMillisecond);

void BM_ImportCalendar(benchmark::State& state) {
    const std::string path = CalendarFile();
    TFrmMain& form = *Window->Form;
    for (auto _ : state) {
        if (!form.ImportCalendarFile(path) || ToDoList->Count() != ItemCount + ItemCount / 2) {
            state.SkipWithError("the import did not add and update");
            break;
        }
        state.PauseTiming();
        form.UndoStack->undo();
        form.UndoStack->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportCalendar)->Unit(benchmark::kMillisecond);

// The file alone: libical's parser and the reading of every to-do.
void BM_ReadCalendar(benchmark::State& state) {
    const std::string text = ReadTextFile(CalendarFile()).Text;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadICalendar(text, BenchNow).Todos.size());
}
BENCHMARK(BM_ReadCalendar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunQtBenchmarks(
        argc, argv,
        [] {
            Window = new TItemsWindow(ItemCount);
            GiveItemsFields(*ToDoList);
        },
        [] { delete Window; });
}
