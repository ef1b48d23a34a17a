// Filters and sorting on 100,000 items: the rules alone (model/ListFilter,
// model/ListSort) and the whole commands of the main window, which also
// rebuild the list column. Titles of 10 to 60 characters; priorities,
// progress values, dates and categories with many repeats; 20 categories, one
// of them hidden. Runs under the offscreen platform.

#include "bench/BenchMain.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "model/ListFilter.h"
#include "model/ListSort.h"
#include "platform/Services.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Times the filter and sort rules twice: directly, on lists of their own, and through the main
// window's commands on the global lists. Each side has one data set, built on first use and shared
// by its benchmarks, and both sides take the same argument numbers for filters and sort keys.
// Whatever sorts or reverses must put the records back by identifier at its end, since the next
// benchmark expects the order FillItems made. The callback in main destroys the window; the rule
// data lives until the process ends.
constexpr int ItemCount = 100000;
// The program reads the system clock for every rebuild, so the commands do too.
const double Today = SystemClock().Now();

void FillCategories(TCategoryList& categories) {
    for (int i = 0; i < 20; ++i) {
        auto* c = new TCategoryItem;
        c->ID = i;
        c->Name = "Category " + std::to_string(i % 7);
        c->ParentID = i < 5 ? -1 : i % 5;
        c->Shown = i != 3;
        categories.Add(c);
    }
}

void FillItems(TToDoList& items) {
    std::mt19937 random(12);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* words[] = {"Buy",  "the",   "new",    "office", "chair",  "call",
                           "Anna", "about", "report", "Water",  "plants", "book",
                           "a",    "table", "for",    "dinner"};
    std::vector<std::string> titles;
    // With 3,000 titles for 100,000 items, each title occurs about 33 times, so comparisons meet
    // many equal values.
    for (int t = 0; t < 3000; ++t) {
        std::string title;
        const size_t length = static_cast<size_t>(10 + pick(51));
        while (title.size() < length)
            title += std::string(words[pick(16)]) + ' ';
        title.resize(length);
        titles.push_back(title);
    }
    items.Reserve(ItemCount);
    for (int i = 0; i < ItemCount; ++i) {
        auto* item = new TToDoItem;
        item->ID = i;
        item->Title = titles[static_cast<size_t>(pick(3000))];
        item->CategoryID = pick(21) - 1;
        item->Priority = pick(21) * 5;
        item->Progress = pick(11) * 10;
        // Whole quarters of a day only: 400 days by 4 quarters give at most 1,600 different
        // values, so many items tie here too.
        item->Created = std::trunc(Today) - pick(400) + pick(4) * 0.25;
        item->Edited = item->Created + pick(30);
        item->Deadline = std::trunc(Today) + pick(120) - 60 + pick(4) * 0.25;
        item->HasDeadline = pick(4) != 0;
        item->Highlight = pick(10) == 0;
        item->Expanded = pick(2) == 0;
        items.Add(item);
    }
}

// Puts the item with identifier k back into record k, as FillItems made
// them, by moving contents: the benchmark itself neither allocates nor frees
// between runs.
void RestoreByID(const TToDoList& items) {
    // The identifiers must be exactly 0 to count - 1, each once, because they index the table.
    // With identifiers 2, 0, 1 the table is 1, 2, 0: record 0 swaps with record 1, giving 0, 2, 1,
    // then record 1 swaps with record 2, giving 0, 1, 2. Each swap settles one record for good, so
    // one pass is enough.
    const int count = items.Count();
    std::vector<int> where(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p)
        where[static_cast<size_t>(items.ItemAt(p)->ID)] = p;
    for (int p = 0; p < count; ++p) {
        // Record p takes the contents with identifier p; what it held goes where
        // that contents was.
        const int q = where[static_cast<size_t>(p)];
        if (q == p)
            continue;
        std::swap(*items.ItemAt(p), *items.ItemAt(q));
        where[static_cast<size_t>(items.ItemAt(q)->ID)] = q;
        where[static_cast<size_t>(p)] = p;
    }
}

// The filter entries in menu order, "Due by ..." with -3.
int FilterCode(int entry) {
    // The position is the link to the menu: BM_FilterCommand uses the same number as an index
    // among the menu's entries. A new entry needs its place here and a higher bound in FilterArgs,
    // and the argument has to stay within 0 to 8.
    const int codes[] = {FilterAllItems,
                         FilterOverdue,
                         FilterNoDeadline,
                         FilterHighlighted,
                         0,
                         1,
                         DueByThisWeekCode(Today),
                         DueByNextWeekCode(Today),
                         -3};
    return codes[entry];
}

void FilterArgs(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < 9; ++i)
        b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}

void SortArgs(benchmark::internal::Benchmark* b) {
    // The argument is the key's own value, so the keys from skPriority to skEdition have to be
    // consecutive. BM_SortCommand also uses it as a position in PopSort, so the menu must hold
    // each key's action at that position.
    for (int key = skPriority; key <= skEdition; ++key)
        b->Arg(key);
    b->Unit(benchmark::kMillisecond);
}

// ---- the rules alone ----

struct TRuleData {
    TSettings Settings;
    TCategoryList Categories;
    TToDoList Items;
    TFixedClock Clock{Today};
    // Initialised from the three members above, so it has to stay below them: members are
    // constructed in the order of their declaration.
    TItemTextContext Context{Settings, Categories, Clock, [](double) { return std::string(); }};

    TRuleData() {
        FillCategories(Categories);
        FillItems(Items);
    }
    void Restore() { RestoreByID(Items); }
    static TRuleData& Get() {
        static TRuleData data;
        return data;
    }
};

void BM_FilterRule(benchmark::State& state) {
    TRuleData& data = TRuleData::Get();
    TToDoList shown(std::string(), TOwnership::Refers);
    const int code = FilterCode(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FilterItems(data.Items, code, data.Context, shown);
        benchmark::DoNotOptimize(shown.Count());
    }
    state.counters["shown"] = shown.Count();
}

void BM_SortRule(benchmark::State& state) {
    TRuleData& data = TRuleData::Get();
    TToDoList shown(std::string(), TOwnership::Refers);
    // The list refers to the records of Items, so contents that Restore exchanges there are seen
    // through it too, without filtering again.
    FilterItems(data.Items, FilterAllItems, data.Context, shown);
    for (auto _ : state) {
        state.PauseTiming();
        // Gives each round the same unsorted start; otherwise the rounds after the first would
        // sort a list that is already in order.
        data.Restore();
        state.ResumeTiming();
        SortItems(shown, static_cast<int>(state.range(0)), data.Categories);
    }
    data.Restore();
    state.counters["shown"] = shown.Count();
}

void BM_ReverseRule(benchmark::State& state) {
    TRuleData& data = TRuleData::Get();
    TToDoList shown(std::string(), TOwnership::Refers);
    FilterItems(data.Items, FilterAllItems, data.Context, shown);
    // No restoring between rounds, as a reversal does the same work on any order. An odd number of
    // rounds leaves the items reversed, which the Restore below puts right.
    for (auto _ : state)
        ReverseItems(shown);
    data.Restore();
}

// ---- the whole commands on the main window ----

struct TWindowData {
    QTemporaryDir Dir;
    std::unique_ptr<TFrmMain> Form;

    TWindowData() {
        ResolveFolders(Dir.path().toStdString());
        CreateGlobals();
        Settings->FirstTimeRun = false;
        FillCategories(*CategoryList);
        FillItems(*ToDoList);
        Services() = TServices(); // the system clock
        Form = std::make_unique<TFrmMain>();
        Form->EnsureMenus();
        Form->show();
        QApplication::processEvents();
    }
    void Restore() { RestoreByID(*ToDoList); }
    // Leaves the separators out of the count, so that an index means the same filter here as in
    // FilterCode. The index must be below the number of entries.
    QAction* FilterEntry(int index) {
        QList<QAction*> entries;
        for (QAction* action : Form->PopFilter->actions())
            if (!action->isSeparator())
                entries << action;
        return entries[index];
    }
    ~TWindowData() {
        Form.reset();
        SaveAndFreeGlobals(false);
    }
    static TWindowData& Get();
};

// Ends before the application object does.
std::unique_ptr<TWindowData> Window;

// The window needs the application object, so it is made on the first request and not during
// static initialisation.
TWindowData& TWindowData::Get() {
    if (!Window)
        Window = std::make_unique<TWindowData>();
    return *Window;
}

void BM_FilterCommand(benchmark::State& state) {
    TWindowData& data = TWindowData::Get();
    QAction* entry = data.FilterEntry(static_cast<int>(state.range(0)));
    // The action of this entry gets its code as data before the loop, -3 for argument 8; the other
    // entries are used as the window made them.
    if (entry == data.Form->PopFilterDueBy)
        entry->setData(FilterCode(static_cast<int>(state.range(0))));
    for (auto _ : state)
        data.Form->FilterList(entry);
    state.counters["shown"] = data.Form->CurList->Count();
}

void BM_SortCommand(benchmark::State& state) {
    TWindowData& data = TWindowData::Get();
    // The filter benchmarks leave the window on the last filter they used, which would otherwise
    // decide how many items are sorted here.
    data.Form->FilterList(data.FilterEntry(0));
    QAction* entry = data.Form->PopSort->actions()[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        state.PauseTiming();
        data.Restore();
        state.ResumeTiming();
        data.Form->SortList(entry);
    }
    data.Restore();
    state.counters["shown"] = data.Form->CurList->Count();
}

void BM_ReverseCommand(benchmark::State& state) {
    TWindowData& data = TWindowData::Get();
    data.Form->FilterList(data.FilterEntry(0));
    for (auto _ : state)
        data.Form->PopSortReverseClick();
    data.Restore();
}

} // namespace

BENCHMARK(BM_FilterRule)->Apply(FilterArgs);
BENCHMARK(BM_SortRule)->Apply(SortArgs);
BENCHMARK(BM_ReverseRule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCommand)->Apply(FilterArgs);
BENCHMARK(BM_SortCommand)->Apply(SortArgs);
BENCHMARK(BM_ReverseCommand)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunQtBenchmarks(argc, argv, {}, [] { Window.reset(); });
}
