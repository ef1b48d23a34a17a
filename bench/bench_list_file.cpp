// Loading and saving list.cfg: read and parse, format and write (no flush to
// disk), for a list with every field set and titles of 10 to 60 characters.
#include "data/Class_ToDoList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

std::string BenchFile(int count) {
    auto path =
        std::filesystem::temp_directory_path() /
        ("tickwell-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".cfg");
    TToDoList list;
    std::mt19937 random(42);
    const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < count; ++i) {
        auto* item = new TToDoItem;
        item->ID = i;
        int length = 10 + static_cast<int>(random() % 51);
        for (int c = 0; c < length; ++c)
            item->Title += letters[random() % (sizeof letters - 1)];
        item->CategoryID = static_cast<int>(random() % 20) - 1;
        item->Priority = static_cast<int>(random() % 101);
        item->Progress = static_cast<int>(random() % 101);
        item->Created = 45000 + (random() % 1000000) / 1000.0 + 1.0 / 3;
        item->Edited = item->Created + 0.123456789;
        item->Deadline = item->Created + 5.5;
        item->Highlight = random() % 2;
        item->HasDeadline = random() % 2;
        item->Expanded = random() % 2;
        list.Add(item);
    }
    list.SaveTo(path.string(), nullptr, false);
    return path.string();
}

void BM_LoadList(benchmark::State& state) {
    std::string path = BenchFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto list = std::make_unique<TToDoList>(path);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming(); // freeing the items is not part of loading
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

void BM_SaveList(benchmark::State& state) {
    std::string path = BenchFile(static_cast<int>(state.range(0)));
    TToDoList list(path);
    for (auto _ : state)
        list.SaveTo(path, nullptr, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_LoadList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
