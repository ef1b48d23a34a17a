// Merging another computer's list.cfg into this one's: two versions of a
// 100,000-item list that each changed 1,000 items (500 edited, 250 added,
// 250 deleted) since the version both started from.
#include "data/Class_ToDoList.h"
#include "data/ListMerge.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Builds a base list and two copies of it, changes each copy in its own range of items, and times
// MergeItems over the three. The copies are made from the base items, so the same item has the
// same uid in all three lists. The lists are built once and the loop only reads the result, which
// is checked while the clock stands.
constexpr int ItemCount = 100000;
constexpr int Changes = 1000;

TToDoItem* NewItem(int id, std::mt19937& random) {
    auto* item = new TToDoItem;
    item->ID = id;
    const char letters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int length = 10 + static_cast<int>(random() % 51);
    for (int c = 0; c < length; ++c)
        item->Title += letters[random() % (sizeof letters - 1)];
    item->Priority = static_cast<int>(random() % 101);
    item->Created = item->Edited = 45000 + (random() % 1000000) / 1000.0;
    char uid[37];
    std::snprintf(uid, sizeof uid, "%08x-0000-4000-8000-%012x", static_cast<unsigned>(random()),
                  static_cast<unsigned>(id));
    // The id in the last group keeps uids apart even where the random first group repeats. The
    // text has 36 characters, and the array one more for the closing zero.
    item->Uid = uid;
    return item;
}

// `side` changes a disjoint share of the items: sides 1 and 2 never collide.
void Change(TToDoList& list, int side, std::mt19937& random) {
    // Side 1 starts at 25,000 and side 2 at 50,000. Side 1 edits 25,000 to 25,499 and deletes
    // 26,000 to 26,249, well short of side 2.
    const int start = side * ItemCount / 4;
    for (int i = 0; i < Changes / 2; ++i) {
        TToDoItem* item = list.ItemAt(start + i);
        item->Title += " (edited)";
        item->Edited += 1;
    }
    // The index stays the same because the items behind a deleted one move up: this removes 250
    // neighbours.
    for (int i = 0; i < Changes / 4; ++i)
        list.DeleteAt(start + Changes);
    for (int i = 0; i < Changes / 4; ++i)
        list.Add(NewItem(ItemCount * (side + 1) + i, random));
}

void BM_MergeTwoChangedLists(benchmark::State& state) {
    TToDoList base, local, remote;
    std::mt19937 random(42);
    for (int i = 0; i < ItemCount; ++i) {
        TToDoItem* item = NewItem(i, random);
        base.Add(item);
        local.Add(new TToDoItem(*item));
        remote.Add(new TToDoItem(*item));
    }
    Change(local, 1, random);
    Change(remote, 2, random);
    for (auto _ : state) {
        const TItemMerge merge = MergeItems(base, local, remote);
        state.PauseTiming();
        // Each side adds as many as it deletes, so the count stays 100,000. Added and Changed must
        // match the share of one side, 250 and 500, not the sum of both.
        if (merge.Items.size() != static_cast<size_t>(ItemCount) || !merge.Conflicts.empty() ||
            merge.Added != Changes / 4 || merge.Changed != Changes / 2)
            state.SkipWithError("the merge lost or doubled items");
        state.ResumeTiming();
    }
    state.SetLabel("100,000 items, 1,000 changes on each side");
}
BENCHMARK(BM_MergeTwoChangedLists)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
