// Loading and saving list.cfg: read and parse, format and write (no flush to
// disk), for a list with every field set and titles of 10 to 60 characters.
// Beside them the floor: a plain reader and writer of the same file, with
// nothing of the program's care (no escapes, no fields of newer versions, no
// uids, no checks of the bytes), that BM_LoadList and BM_SaveList are
// measured against. It writes numbers in their shortest exact form, the
// cheapest there is, where the program rounds them to 15 digits.
#include "data/Class_ToDoList.h"
#include "data/DataFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Times loading and saving of one generated list in two ways: through the program's TToDoList and
// TDataFile, and through the bare PlainRead and PlainWrite below. Each benchmark first has
// BenchFile make a file from a fixed seed, works on it in its timed loop and removes it at the
// end. The random values are therefore the same for both ways, and their times can be compared.
// PlainRead depends on the order of the tags in a line, and PlainWrite writes them in that same
// order.
std::string BenchFile(int count) {
    // The process id keeps two runs at the same time apart. Within one run, benchmarks with the
    // same count share this name, so each must finish with the file before the next one makes it
    // anew.
    auto path =
        std::filesystem::temp_directory_path() /
        ("tickwell-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count) + ".cfg");
    TToDoList list;
    std::mt19937 random(42);
    // 53 characters, with the space between the two alphabets. sizeof also counts the closing
    // zero, hence the minus one where a letter is picked.
    const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < count; ++i) {
        auto* item = new TToDoItem;
        item->ID = i;
        int length = 10 + static_cast<int>(random() % 51);
        for (int c = 0; c < length; ++c)
            item->Title += letters[random() % (sizeof letters - 1)];
        // Gives -1 to 18.
        item->CategoryID = static_cast<int>(random() % 20) - 1;
        item->Priority = static_cast<int>(random() % 101);
        item->Progress = static_cast<int>(random() % 101);
        // The added third has no finite decimal form, so the times carry a long row of digits to
        // format and parse, as in 45000.3333.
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
        // A new list for each pass, so that every pass reads and parses the whole file. It is held
        // by pointer so that it can be freed while the clock stands.
        auto list = std::make_unique<TToDoList>(path);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming(); // freeing the items is not part of loading
        list.reset();
        state.ResumeTiming();
    }
    // Lets the library report items per second besides the time of a pass.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

void BM_SaveList(benchmark::State& state) {
    std::string path = BenchFile(static_cast<int>(state.range(0)));
    // Read once, outside the timed loop: only formatting and writing are measured. Each pass saves
    // over the file the list came from.
    TToDoList list(path);
    for (auto _ : state)
        list.SaveTo(path, nullptr, false);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

// A save as the program makes it: one item changed, the whole text made,
// compared with what is on the disk and written, and kept (packed on another
// thread) as a base for merges.
void BM_SaveChangedList(benchmark::State& state) {
    std::string path = BenchFile(static_cast<int>(state.range(0)));
    TToDoList list(path);
    TDataFile file(path);
    // Before the first save the file object gets the text the list was loaded from and notes the
    // state of the disk, so that the loop starts as after a normal load.
    file.TakeReadText(list.TakeLoadedText(), nullptr);
    file.NoteDisk();
    for (auto _ : state) {
        // Stays within 0 to 100 (100 goes back to 0) and differs from the value before, so no pass
        // saves the same text as the last one.
        list.ItemAt(0)->Progress = (list.ItemAt(0)->Progress + 1) % 101;
        if (!file.Save(list.FormatText()))
            state.SkipWithError("the list was not written");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

// ---- the floor ----

struct TPlainItem {
    int Id = 0, Categ = 0, Prio = 0, Prog = 0;
    std::string Title;
    double Crt = 0, Edt = 0, Deadl = 0;
    bool Hl = false, HasDead = false, Expa = false;
};

// Gives an empty string when the file can't be opened. Binary mode keeps the \r\n line ends as
// they are, and PlainRead takes them off.
std::string ReadWhole(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        text.resize(static_cast<size_t>(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        // The second resize cuts the text to the bytes really read, should they be fewer than the
        // size found by seeking.
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
    }
    return text;
}

// The value of <tag> at or after `from` in `line`; `from` moves past it.
std::string_view Field(std::string_view line, size_t& from, std::string_view tag) {
    // The closing tag needs n + 3 bytes, so a tag may have 13 characters at most; the longest used
    // here, hasdead, takes 10. Neither array ends in a zero: the lengths of the views bound them.
    char open[16], close[16];
    const size_t n = tag.size();
    open[0] = close[0] = '<';
    close[1] = '/';
    std::memcpy(open + 1, tag.data(), n);
    std::memcpy(close + 2, tag.data(), n);
    open[n + 1] = close[n + 2] = '>';
    const size_t start = line.find(std::string_view(open, n + 2), from);
    // A missing tag gives an empty view and leaves `from` where it was, so the fields after it can
    // still be found.
    if (start == std::string_view::npos)
        return {};
    const size_t value = start + n + 2;
    const size_t end = line.find(std::string_view(close, n + 3), value);
    if (end == std::string_view::npos)
        return {};
    // For "<id>7</id>" with `from` at 0: the value starts at 4, the closing tag at 5, and `from`
    // becomes 5 + 2 + 3 = 10. Searching on from there spares a new scan of the line, but fields
    // must be asked for in the order they are written.
    from = end + n + 3;
    // A view into the caller's text, valid only as long as that text lives.
    return line.substr(value, end - value);
}

// An empty or non-numeric text leaves the 0 in place, so a missing field reads as 0. PlainDouble
// works the same way.
int PlainInt(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double PlainDouble(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<TPlainItem> PlainRead(const std::string& path) {
    const std::string text = ReadWhole(path);
    std::vector<TPlainItem> items;
    // One item for each line end, so the vector need not grow and move its items while reading.
    items.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // Without a further line end, `line` has taken all that is left, and emptying `rest` ends
        // the loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Shared by all the Field calls of this line and started anew for the next. The calls
        // below must keep the order of the tags in the file.
        size_t at = 0;
        TPlainItem& item = items.emplace_back();
        item.Id = PlainInt(Field(line, at, "id"));
        // Copied, because the view points into `text`, which is gone when this function returns.
        item.Title = std::string(Field(line, at, "Ttl"));
        item.Categ = PlainInt(Field(line, at, "categ"));
        item.Prio = PlainInt(Field(line, at, "prio"));
        item.Prog = PlainInt(Field(line, at, "prog"));
        item.Crt = PlainDouble(Field(line, at, "crt"));
        item.Edt = PlainDouble(Field(line, at, "edt"));
        item.Hl = Field(line, at, "hl") == "1";
        item.Deadl = PlainDouble(Field(line, at, "deadl"));
        item.HasDead = Field(line, at, "hasdead") == "1";
        item.Expa = Field(line, at, "expa") == "1";
    }
    return items;
}

// Writes beside the old file and renames over it at the end, so the path holds the old list until
// the new one is complete. If the temporary file can't be opened, nothing changes.
void PlainWrite(const std::vector<TPlainItem>& items, const std::string& path) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return;
    // Through one buffer of a few pages, written out as it fills.
    std::string out;
    out.reserve(1 << 18);
    // Shared by both number writers: `tag` copies the digits into `out` before the next number
    // overwrites them. to_chars adds no closing zero, so the length comes from res.ptr.
    char number[32];
    auto tag = [&out](std::string_view open, std::string_view value, std::string_view close) {
        out.append(open).append(value).append(close);
    };
    auto integer = [&](std::string_view open, int value, std::string_view close) {
        auto res = std::to_chars(number, number + sizeof number, value);
        tag(open, std::string_view(number, static_cast<size_t>(res.ptr - number)), close);
    };
    auto real = [&](std::string_view open, double value, std::string_view close) {
        auto res = std::to_chars(number, number + sizeof number, value);
        tag(open, std::string_view(number, static_cast<size_t>(res.ptr - number)), close);
    };
    for (const TPlainItem& item : items) {
        integer("<id>", item.Id, "</id>");
        tag("<Ttl>", item.Title, "</Ttl>");
        integer("<categ>", item.Categ, "</categ>");
        integer("<prio>", item.Prio, "</prio>");
        integer("<prog>", item.Prog, "</prog>");
        real("<crt>", item.Crt, "</crt>");
        real("<edt>", item.Edt, "</edt>");
        tag("<hl>", item.Hl ? "1" : "0", "</hl>");
        real("<deadl>", item.Deadl, "</deadl>");
        tag("<hasdead>", item.HasDead ? "1" : "0", "</hasdead>");
        tag("<expa>", item.Expa ? "1" : "0", "</expa>\r\n");
        // Written out while 512 bytes are still free. An item with a title of 60 characters takes
        // fewer, so the buffer doesn't grow; clear() keeps its memory for the next round.
        if (out.size() >= (1 << 18) - 512) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
    // Only after fclose, which hands the last buffered bytes to the system; an earlier rename
    // could show a file cut short.
    std::rename(temp.c_str(), path.c_str());
}

void BM_LoadFloor(benchmark::State& state) {
    std::string path = BenchFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Held by pointer, as in BM_LoadList, so that freeing the items stays out of the time here
        // too.
        auto items = std::make_unique<std::vector<TPlainItem>>(PlainRead(path));
        benchmark::DoNotOptimize(items->size());
        state.PauseTiming();
        items.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

void BM_SaveFloor(benchmark::State& state) {
    std::string path = BenchFile(static_cast<int>(state.range(0)));
    // Read with the plain reader, so the timed loop writes just the fields TPlainItem has.
    const std::vector<TPlainItem> items = PlainRead(path);
    for (auto _ : state)
        PlainWrite(items, path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(BM_LoadFloor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChangedList)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
