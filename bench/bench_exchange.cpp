// Loading and appending an exchange file of 100,000 items into a list of
// 100,000 items, as the whole command after the file has been chosen (reading
// the file, the backup of the replaced items, the hand-over and the rebuild of
// the list column), and the parts alone. Titles of 10 to 60 characters; 20
// categories, one of them hidden. Runs under the offscreen platform.

#include "bench/BenchMain.h"
#include "common/Common.h"
#include "data/ExchangeFile.h"
#include "forms/Form_Main.h"
#include "model/ListExchange.h"
#include "model/ListFilter.h"
#include "platform/Services.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int ItemCount = 100000;
const double Today = SystemClock().Now();

void FillCategories(TCategoryList& categories) {
    for (int i = 0; i < 20; ++i) {
        auto* c = new TCategoryItem;
        c->ID = i;
        c->Name = "Category " + std::to_string(i % 7);
        // Categories 0 to 4 are top-level and the others hang below them, 7 under 2 for example. A
        // parent's number is smaller than its child's, so the parent is already in the list when
        // the child is added.
        c->ParentID = i < 5 ? -1 : i % 5;
        c->Shown = i != 3;
        categories.Add(c);
    }
}

void FillItems(TToDoList& items, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* words[] = {"Buy",  "the",   "new",    "office", "chair",  "call",
                           "Anna", "about", "report", "Water",  "plants", "book",
                           "a",    "table", "for",    "dinner"};
    items.Reserve(items.Count() + ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        auto* item = new TToDoItem;
        // Numbering starts at 0 in every call, so the file and the list hold the same identifiers,
        // and an append brings in 100,000 that are already taken.
        item->ID = i;
        const size_t length = static_cast<size_t>(10 + pick(51));
        while (item->Title.size() < length)
            item->Title += std::string(words[pick(16)]) + ' ';
        item->Title.resize(length);
        item->CategoryID = pick(21) - 1;
        item->Priority = pick(21) * 5;
        item->Progress = pick(11) * 10;
        item->Created = std::trunc(Today) - pick(400) + pick(4) * 0.25 + 1.0 / 86400 * pick(86400);
        item->Edited = item->Created + pick(30);
        item->Deadline = std::trunc(Today) + pick(120) - 60 + pick(4) * 0.25;
        item->HasDeadline = pick(4) != 0;
        item->Highlight = pick(10) == 0;
        item->Expanded = pick(2) == 0;
        items.Add(item);
    }
}

// Members are destroyed after the destructor's body, in reverse order. Dir is declared first and
// so goes last: the folder stays until the window, and then the global lists it works on, are
// gone.
struct TExchangeData {
    QTemporaryDir Dir;
    std::string File;
    std::unique_ptr<TFrmMain> Form;

    TExchangeData() {
        ResolveFolders(Dir.path().toStdString());
        CreateGlobals();
        Settings->FirstTimeRun = false;
        FillCategories(*CategoryList);
        TToDoList exchange;
        FillItems(exchange, 99);
        File = Dir.filePath(QStringLiteral("exchange.sav")).toStdString();
        exchange.SaveTo(File);
        FillItems(*ToDoList, 12);
        Services() = TServices(); // the system clock
        Form = std::make_unique<TFrmMain>();
        ShowAll();
        Form->show();
        QApplication::processEvents();
    }
    void ShowAll() {
        Form->CurList->Clear();
        for (int i = 0; i < ToDoList->Count(); ++i)
            if (IsItemCategoryShown(*ToDoList->ItemAt(i), *Settings, *CategoryList))
                Form->CurList->Add(ToDoList->ItemAt(i));
        Form->RefreshList();
    }
    // Back to the first ItemCount items, all that are shown in the column.
    void DropAppended() {
        // Relies on appended items standing at the end. CurList may still point to the deleted
        // ones, so ShowAll, which clears it first, has to follow at once.
        while (ToDoList->Count() > ItemCount)
            ToDoList->DeleteAt(ToDoList->Count() - 1);
        ShowAll();
    }
    ~TExchangeData() {
        Form.reset();
        SaveAndFreeGlobals(false);
    }
    static TExchangeData& Get();
};

// Ends before the application object does.
std::unique_ptr<TExchangeData> Data;

// Built on first use and not during static initialisation, since a window can only be made once
// the application object exists. The benchmarks call this before their loops, so the building is
// not timed.
TExchangeData& TExchangeData::Get() {
    if (!Data)
        Data = std::make_unique<TExchangeData>();
    return *Data;
}

void BM_AppendCommand(benchmark::State& state) {
    TExchangeData& data = TExchangeData::Get();
    for (auto _ : state) {
        if (!data.Form->LoadListFile(data.File, true))
            state.SkipWithError("append failed");
        state.PauseTiming();
        state.counters["items"] = ToDoList->Count();
        data.DropAppended();
        state.ResumeTiming();
    }
}

// Each load replaces 100,000 items by the file's 100,000, so the next one
// starts from the same count.
void BM_LoadCommand(benchmark::State& state) {
    TExchangeData& data = TExchangeData::Get();
    for (auto _ : state) {
        if (!data.Form->LoadListFile(data.File, false))
            state.SkipWithError("load failed");
    }
    state.counters["items"] = ToDoList->Count();
    // With ItemCount items in the list nothing is deleted; only the rebuild in ShowAll takes
    // effect. The list keeps the file's contents from here on.
    data.DropAppended();
}

// ---- the parts ----

void BM_ReadExchangeFile(benchmark::State& state) {
    TExchangeData& data = TExchangeData::Get();
    for (auto _ : state) {
        TToDoList loaded;
        ReadExchangeFile(data.File, loaded);
        benchmark::DoNotOptimize(loaded.Count());
        state.PauseTiming(); // freeing is not part of a load
        // ReleaseAll hands the records over, so the list has nothing left to free when it is
        // destroyed after timing resumes.
        std::vector<TRecord*> records = loaded.ReleaseAll();
        for (TRecord* record : records)
            delete record;
        state.ResumeTiming();
    }
}

void BM_BackupOfTheList(benchmark::State& state) {
    TExchangeData& data = TExchangeData::Get();
    const std::string backup = data.Dir.filePath(QStringLiteral("list.cfg.bak")).toStdString();
    for (auto _ : state)
        ToDoList->SaveTo(backup);
}

void BM_TakeLoadedItems(benchmark::State& state) {
    TExchangeData& data = TExchangeData::Get();
    TToDoList loaded;
    // Takes the place of the window's CurList, so the column has no part in this timing. It refers
    // to items without owning them and is cleared in each round, or it would keep pointers to the
    // appended items deleted just before.
    TToDoList cur(std::string(), TOwnership::Refers);
    for (auto _ : state) {
        state.PauseTiming();
        ReadExchangeFile(data.File, loaded);
        state.ResumeTiming();
        TakeLoadedItems(loaded, true, *ToDoList, cur, *Settings, *CategoryList);
        state.PauseTiming();
        while (ToDoList->Count() > ItemCount)
            ToDoList->DeleteAt(ToDoList->Count() - 1);
        cur.Clear();
        state.ResumeTiming();
    }
}

void BM_RefreshList200k(benchmark::State& state) {
    TExchangeData& data = TExchangeData::Get();
    data.Form->LoadListFile(data.File, true);
    for (auto _ : state)
        data.Form->RefreshList();
    state.counters["panels"] = data.Form->PnlItems->Count();
    data.DropAppended();
}

} // namespace

// Without a fixed count the library picks one from the timed part alone. Ten rounds also bound the
// untimed clean-up, which deletes the appended items and rebuilds the column each time.
BENCHMARK(BM_AppendCommand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadCommand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadExchangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupOfTheList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TakeLoadedItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshList200k)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, {}, [] { Data.reset(); });
}
