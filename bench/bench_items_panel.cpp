// The list column with many items: rebuilding it (what the list view's refresh
// does), updating one item, one scroll step with its repaint, a full repaint,
// and the memory each item costs. Runs under the offscreen platform.

#include "bench/BenchMain.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds prepared sample rows to a real list column, so that the timings cover the column's work
// and not the making of the texts. The rows are built once for each count and kept for the whole
// process, while each benchmark creates and fills a column of its own, so no scroll position or
// edited title carries over to the next. The loops then time a refill, an update, a scroll step or
// a drawing at four list sizes.
struct TBenchItem {
    int ID;
    std::string Title;
    int Progress;
    int Priority;
    bool Expanded;
    bool Highlighted;
    std::vector<std::string> Lines;
};

// Titles of two lines in the default 218-pixel column, three field lines each.
const std::vector<TBenchItem>& Items(int count) {
    // The benchmarks hold references into this cache. They stay valid when another count is added,
    // because a std::map does not move its elements.
    static std::map<int, std::vector<TBenchItem>> cache;
    auto& items = cache[count];
    if (items.empty()) {
        items.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            // The remainders mix the states in a repeatable way. Row 55 gets progress 55, priority
            // 385 % 101 = 82, is folded (a multiple of 5) and highlighted (a multiple of 11), with
            // deadline day 10 + 15 = 25.
            items.push_back({i,
                             "Buy the new office chair and return the old one, order " + n,
                             i % 101,
                             (i * 7) % 101,
                             i % 5 != 0,
                             i % 11 == 0,
                             {"Deadline: 05/" + std::to_string(10 + i % 20) + "/2024 (Tue)",
                              "Due in: " + std::to_string(i % 30) + " day(s)",
                              "Category: Work > Office " + n}});
        }
    }
    return items;
}

// A column as the main window sets it up with the default settings, shown,
// with its six events bound.
struct TBenchColumn {
    TItemsPanel Column;
    long long Events = 0;

    TBenchColumn() {
        Column.resize(218, 300);
        QPalette palette = Column.palette();
        palette.setColor(QPalette::Window, ColorFromTColor(0xFFDFDF));
        Column.setPalette(palette);
        Column.SetItemSpacing(8);
        Column.SetLineSpacing(3);
        Column.SetTitleFont({0, 0x000000, -12, "Verdana", fsBold, TFontPitch::fpDefault});
        Column.SetLinesFont({0, 0x808080, -11, "Verdana", 0, TFontPitch::fpDefault});
        Column.SetHighlightColor(0xDF7000);
        // The handlers keep a pointer to this object, so it must not be copied or moved while the
        // column can still call them.
        auto count = [this](TItemsPanel*, int, int) { ++Events; };
        Column.OnProgressChange = count;
        Column.OnPriorityChange = count;
        Column.OnEditClick = count;
        Column.OnDeleteClick = count;
        Column.OnExpandFoldClick = count;
        Column.OnHighlightClick = count;
        Column.show();
        QApplication::processEvents();
    }

    void Fill(const std::vector<TBenchItem>& items) {
        Column.Clear();
        for (const TBenchItem& item : items)
            Column.Add(item.ID, item.Title, item.Progress, item.Priority, item.Expanded,
                       item.Highlighted, item.Lines);
    }
};

// Counts the bytes handed out from glibc's heap arenas. Large blocks that malloc maps separately
// are kept in another field of the structure and are not part of this figure.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_Rebuild(benchmark::State& state) {
    const auto& items = Items(static_cast<int>(state.range(0)));
    TBenchColumn bench;
    // Taken after the sample rows and the empty column exist, so the difference to the second
    // reading comes from filling the column alone.
    const std::size_t empty = HeapInUse();
    bench.Fill(items);
    const std::size_t full = HeapInUse();
    state.counters["bytes_per_item"] =
        static_cast<double>(full - empty) / static_cast<double>(items.size());
    for (auto _ : state) {
        bench.Fill(items);
        benchmark::DoNotOptimize(bench.Events);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The refresh as the user sees it: the rebuild and the paint that follows.
void BM_RebuildAndPaint(benchmark::State& state) {
    const auto& items = Items(static_cast<int>(state.range(0)));
    TBenchColumn bench;
    for (auto _ : state) {
        bench.Fill(items);
        bench.Column.repaint();
    }
}

void BM_UpdateMiddleItem(benchmark::State& state) {
    const auto& items = Items(static_cast<int>(state.range(0)));
    TBenchColumn bench;
    bench.Fill(items);
    const int middle = static_cast<int>(items.size() / 2);
    const TBenchItem& item = items[static_cast<std::size_t>(middle)];
    const std::string titles[] = {item.Title, item.Title + " (edited)"};
    int round = 0;
    for (auto _ : state) {
        // The two titles alternate, so every update after the first one really changes the text.
        bench.Column.UpdateItem(middle, titles[round++ & 1], item.Progress, item.Priority,
                                item.Highlighted, item.Lines);
    }
}

void BM_ScrollStep(benchmark::State& state) {
    const auto& items = Items(static_cast<int>(state.range(0)));
    TBenchColumn bench;
    bench.Fill(items);
    bench.Column.repaint();
    bool up = false;
    long long moved = 0;
    for (auto _ : state) {
        // Goes down first, as the column starts at its top, then up and down in turn, so it never
        // runs into the end of the list. Each step should add 1: after 1,000 rounds a sum of 999
        // means that one did not move, and the check below reports it.
        moved += bench.Column.Scroll(up); // repaints at once
        up = !up;
    }
    if (moved != state.iterations())
        state.SkipWithError("a scroll step did not move");
}

void BM_FullRepaint(benchmark::State& state) {
    const auto& items = Items(static_cast<int>(state.range(0)));
    TBenchColumn bench;
    bench.Fill(items);
    QImage image(218, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Draws the whole column into an image of the column's own size, whether or not anything
        // has changed since the last round.
        bench.Column.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Steps of ten show whether a cost grows with the list or stays level.
    for (int n : {100, 1000, 10000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Rebuild)->Apply(Sizes);
BENCHMARK(BM_RebuildAndPaint)->Apply(Sizes);
BENCHMARK(BM_UpdateMiddleItem)->Apply(Sizes);
BENCHMARK(BM_ScrollStep)->Apply(Sizes);
BENCHMARK(BM_FullRepaint)->Apply(Sizes);

int main(int argc, char** argv) {
    // No clean-up callback is needed: each column is a local of its benchmark, and the cache that
    // outlives them holds only plain data.
    return RunQtBenchmarks(argc, argv);
}
