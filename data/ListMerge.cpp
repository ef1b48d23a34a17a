#include "data/ListMerge.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

// An index without a node per entry: open addressing over positions.
class TFlatIndex {
public:
    void Reserve(size_t count) {
        size_t size = 16;
        while (size < count * 2)
            size *= 2;
        FSlots.assign(size, 0);
        FMask = size - 1;
    }
    // `same(position)` tells whether the entry at a position has the key.
    template <class TSame> int Find(size_t hash, TSame same) const {
        if (FSlots.empty())
            return -1;
        for (size_t slot = hash & FMask;; slot = (slot + 1) & FMask) {
            const unsigned entry = FSlots[slot];
            if (entry == 0)
                return -1;
            if (same(static_cast<int>(entry - 1)))
                return static_cast<int>(entry - 1);
        }
    }
    // Keeps the first entry of a key, as a map's emplace does.
    template <class TSame> void Add(size_t hash, int position, TSame same) {
        size_t slot = hash & FMask;
        for (; FSlots[slot] != 0; slot = (slot + 1) & FMask)
            if (same(static_cast<int>(FSlots[slot] - 1)))
                return;
        FSlots[slot] = static_cast<unsigned>(position) + 1;
    }

private:
    std::vector<unsigned> FSlots;
    size_t FMask = 0;
};

size_t HashID(int id) {
    return static_cast<size_t>(static_cast<unsigned>(id)) * 0x9E3779B97F4A7C15ULL >> 16;
}

// One side of a merge, with indexes by uid and by ID for the sides that are
// looked up.
template <class TRec> struct TSide {
    std::vector<const TRec*> Records;
    TFlatIndex ByUid, ByID;

    TSide(std::vector<const TRec*> records, bool indexed) : Records(std::move(records)) {
        if (!indexed)
            return;
        const size_t count = Records.size();
        ByUid.Reserve(count);
        ByID.Reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const TRec* record = Records[i];
            const int position = static_cast<int>(i);
            if (!record->Uid.empty())
                ByUid.Add(std::hash<std::string_view>{}(record->Uid), position, [&](int p) {
                    return Records[static_cast<size_t>(p)]->Uid == record->Uid;
                });
            ByID.Add(HashID(record->ID), position,
                     [&](int p) { return Records[static_cast<size_t>(p)]->ID == record->ID; });
        }
    }

    // The record that is `record` on this side, or -1.
    int Find(const TRec& record) const {
        if (!record.Uid.empty()) {
            const int at = ByUid.Find(std::hash<std::string_view>{}(record.Uid), [&](int p) {
                return Records[static_cast<size_t>(p)]->Uid == record.Uid;
            });
            if (at >= 0)
                return at;
        }
        const int at = ByID.Find(HashID(record.ID), [&](int p) {
            return Records[static_cast<size_t>(p)]->ID == record.ID;
        });
        if (at < 0)
            return -1;
        const std::string& other = Records[static_cast<size_t>(at)]->Uid;
        return record.Uid.empty() || other.empty() ? at : -1;
    }
};

std::vector<const TToDoItem*> ItemsOf(const TToDoList& list) {
    std::vector<const TToDoItem*> items(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        items[static_cast<size_t>(i)] = list.ItemAt(i);
    return items;
}

std::vector<const TCategoryItem*> CategoriesOf(const TCategoryList& list) {
    std::vector<const TCategoryItem*> categories(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        categories[static_cast<size_t>(i)] = list.CategoryAt(i);
    return categories;
}

// A date as the file keeps it (15 significant digits): one read back from
// the file is the same date as the one written.
bool SameDate(double a, double b) {
    return a == b || std::fabs(a - b) <= 1e-14 * std::max(std::fabs(a), std::fabs(b));
}

// The same content, the uid aside (one given on one side only is no change).
// An item's ID is no content: each computer gives a new ID to one of two items
// that came with one ID, not always at the same moment, and a list that only
// did that is not changed.
bool Same(const TToDoItem& a, const TToDoItem& b) {
    return a.CategoryID == b.CategoryID && a.Priority == b.Priority && a.Progress == b.Progress &&
           a.Highlight == b.Highlight && a.HasDeadline == b.HasDeadline &&
           a.Expanded == b.Expanded && a.Rem == b.Rem && SameDate(a.Created, b.Created) &&
           SameDate(a.Edited, b.Edited) && SameDate(a.Deadline, b.Deadline) &&
           SameDate(a.RemDone, b.RemDone) && a.Title == b.Title && a.Rec == b.Rec &&
           a.Extra == b.Extra;
}

bool Same(const TCategoryItem& a, const TCategoryItem& b) {
    return a.ID == b.ID && a.ParentID == b.ParentID && a.Shown == b.Shown && a.Name == b.Name &&
           a.Extra == b.Extra;
}

enum class TPick { Drop, Local, Remote, Both };

// The three-way rule for one record (null: not on that side).
template <class TRec> TPick Pick(const TRec* base, const TRec* local, const TRec* remote) {
    if (!base) {
        if (local && remote)
            return Same(*local, *remote) ? TPick::Local : TPick::Both;
        return local ? TPick::Local : TPick::Remote;
    }
    if (!local && !remote)
        return TPick::Drop;
    const bool localChanged = !local || !Same(*local, *base);
    const bool remoteChanged = !remote || !Same(*remote, *base);
    if (!local) // deleted here: kept only when changed there
        return remoteChanged ? TPick::Remote : TPick::Drop;
    if (!remote)
        return localChanged ? TPick::Local : TPick::Drop;
    if (!remoteChanged)
        return TPick::Local;
    if (!localChanged)
        return TPick::Remote;
    return Same(*local, *remote) ? TPick::Local : TPick::Both;
}

// Whether one of our newer versions holds `record` as it is: then it
// came from here, and the other side left it as it was.
template <class TRec> bool OursAsItIs(const std::vector<TSide<TRec>>& ours, const TRec& record) {
    for (const TSide<TRec>& side : ours) {
        const int at = side.Find(record);
        if (at >= 0 && Same(*side.Records[static_cast<size_t>(at)], record))
            return true;
    }
    return false;
}

// The walk both merges share. `take(record, fromRemote, added, here)` adds a
// record to the result (`added`: on the remote side only; `here`: the local
// version, if any); `conflict(local, remote)` settles a change on both sides.
template <class TRec, class TTake, class TConflict, class TMerge>
void Walk(const TSide<TRec>& base, const std::vector<TSide<TRec>>& ours, const TSide<TRec>& local,
          const TSide<TRec>& remote, TTake take, TConflict conflict, TMerge& merge) {
    // A record the other side brings as one of our versions holds it has
    // that version for its base, however far back the base of the file lies.
    auto baseOf = [&](int b, const TRec* there) -> const TRec* {
        const TRec* before = b >= 0 ? base.Records[static_cast<size_t>(b)] : nullptr;
        if (there && !(before && Same(*before, *there)) && OursAsItIs(ours, *there))
            return there;
        return before;
    };
    std::vector<bool> remoteSeen(remote.Records.size(), false);
    for (const TRec* record : local.Records) {
        const int b = base.Find(*record);
        const int r = remote.Find(*record);
        if (r >= 0)
            remoteSeen[static_cast<size_t>(r)] = true;
        const TRec* there = r >= 0 ? remote.Records[static_cast<size_t>(r)] : nullptr;
        switch (Pick(baseOf(b, there), record, there)) {
        case TPick::Drop:
            ++merge.Removed;
            break;
        case TPick::Local:
            take(*record, false, false, record);
            if constexpr (std::is_same_v<TRec, TToDoItem>)
                if (!there && b >= 0)
                    merge.KeptDeleted.push_back(record);
            break;
        case TPick::Remote:
            take(*there, true, false, record);
            ++merge.Changed;
            break;
        case TPick::Both:
            conflict(*record, *there);
            break;
        }
    }
    for (size_t r = 0; r < remote.Records.size(); ++r) {
        if (remoteSeen[r])
            continue;
        const TRec& record = *remote.Records[r];
        const int b = base.Find(record);
        const TRec* before = baseOf(b, &record);
        if (Pick(before, static_cast<const TRec*>(nullptr), &record) == TPick::Remote) {
            take(record, true, true, nullptr);
            if (before)
                ++merge.Changed;
            else
                ++merge.Added;
        }
    }
}

// IDs are small and reused per list: one the remote side brought that the
// merged list already uses goes to the lowest free one.
class TIDs {
public:
    explicit TIDs(size_t count) { FUsed.reserve(count); }
    bool Taken(int id) const { return FUsed.count(id) != 0; }
    void Use(int id) { FUsed.insert(id); }
    int Free() {
        while (Taken(FNext))
            ++FNext;
        Use(FNext);
        return FNext;
    }

private:
    std::unordered_set<int> FUsed;
    int FNext = 0;
};

} // namespace

TCategoryMerge MergeCategories(const TCategoryList& base, const TCategoryList& local,
                               const TCategoryList& remote,
                               const std::vector<const TCategoryList*>& ours) {
    TCategoryMerge merge;
    const TSide<TCategoryItem> b(CategoriesOf(base), true), l(CategoriesOf(local), false),
        r(CategoriesOf(remote), true);
    std::vector<TSide<TCategoryItem>> o;
    o.reserve(ours.size());
    for (const TCategoryList* version : ours)
        o.emplace_back(CategoriesOf(*version), true);
    TIDs ids(l.Records.size() + r.Records.size());
    // Local IDs first: the local items refer to them.
    for (const TCategoryItem* category : l.Records)
        ids.Use(category->ID);
    std::vector<std::pair<TCategoryItem*, bool>> taken; // and whether it came from there
    auto take = [&](const TCategoryItem& category, bool fromRemote, bool added,
                    const TCategoryItem* = nullptr) {
        auto* copy = new TCategoryItem(category);
        // Added elsewhere: its ID may be a different category's here.
        if (added) {
            if (ids.Taken(copy->ID)) {
                const int id = ids.Free();
                merge.RemoteIDs[copy->ID] = id;
                copy->ID = id;
            } else {
                ids.Use(copy->ID);
            }
        }
        taken.emplace_back(copy, fromRemote);
    };
    auto conflict = [&](const TCategoryItem& here, const TCategoryItem&) {
        take(here, false, false);
    };
    Walk(b, o, l, r, take, conflict, merge);
    for (auto& [category, fromRemote] : taken) {
        if (fromRemote)
            if (auto it = merge.RemoteIDs.find(category->ParentID); it != merge.RemoteIDs.end())
                category->ParentID = it->second;
        merge.Categories.push_back(category);
    }
    return merge;
}

TItemMerge MergeItems(const TToDoList& base, const TToDoList& local, const TToDoList& remote,
                      const std::vector<const TToDoList*>& ours) {
    TItemMerge merge;
    const TSide<TToDoItem> b(ItemsOf(base), true), l(ItemsOf(local), false),
        r(ItemsOf(remote), true);
    std::vector<TSide<TToDoItem>> o;
    o.reserve(ours.size());
    for (const TToDoList* version : ours)
        o.emplace_back(ItemsOf(*version), true);
    TIDs ids(l.Records.size() + r.Records.size());
    for (const TToDoItem* item : l.Records)
        ids.Use(item->ID);
    merge.Items.reserve(l.Records.size() + r.Records.size());
    // Built at the first ID taken twice.
    std::unordered_map<int, const TToDoItem*> localByID;
    auto take = [&](const TToDoItem& item, bool, bool added, const TToDoItem* here) {
        // An item known here keeps its ID here, whichever version wins.
        if (here && here->ID != item.ID)
            merge.NewIDs.emplace_back(&item, here->ID);
        if (added) {
            if (!ids.Taken(item.ID)) {
                ids.Use(item.ID);
            } else {
                if (localByID.empty())
                    for (const TToDoItem* here : l.Records)
                        localByID.emplace(here->ID, here);
                // Two items new on each side with one ID: both computers give
                // the free ID to the same one (the greater uid), so their
                // lists agree after the merge instead of swapping IDs.
                auto holder = localByID.find(item.ID);
                if (holder != localByID.end() && !item.Uid.empty() &&
                    holder->second->Uid > item.Uid && b.Find(*holder->second) < 0) {
                    merge.NewIDs.emplace_back(holder->second, ids.Free());
                    localByID.erase(holder);
                } else {
                    merge.NewIDs.emplace_back(&item, ids.Free());
                }
            }
        }
        merge.Items.push_back(&item);
    };
    // The later edit wins; at the same moment, the same one on both computers.
    auto later = [](const TToDoItem& a, const TToDoItem& b) {
        return std::tie(a.Edited, a.Title, a.Progress, a.Priority, a.CategoryID, a.HasDeadline,
                        a.Deadline, a.Highlight, a.Expanded, a.Rec, a.Extra, a.ID) >
               std::tie(b.Edited, b.Title, b.Progress, b.Priority, b.CategoryID, b.HasDeadline,
                        b.Deadline, b.Highlight, b.Expanded, b.Rec, b.Extra, b.ID);
    };
    auto conflict = [&](const TToDoItem& here, const TToDoItem& there) {
        const bool thereLater = later(there, here);
        if (thereLater && there.ID != here.ID)
            merge.NewIDs.emplace_back(&there, here.ID);
        merge.Items.push_back(thereLater ? &there : &here);
        merge.Conflicts.push_back(thereLater ? &here : &there);
        if (thereLater)
            ++merge.Changed;
    };
    Walk(b, o, l, r, take, conflict, merge);
    return merge;
}

std::vector<TToDoItem*> TakeItemMerge(TToDoList& local, TToDoList& remote,
                                      const TItemMerge& merge) {
    std::vector<TRecord*> held = local.ReleaseAll();
    std::vector<TRecord*> brought = remote.ReleaseAll();
    held.insert(held.end(), brought.begin(), brought.end());
    std::unordered_set<const TRecord*> kept;
    kept.reserve(merge.Items.size() + merge.Conflicts.size());
    local.Reserve(static_cast<int>(merge.Items.size()));
    for (const TToDoItem* item : merge.Items) {
        // Each record is its side's own: the lists were handed over above.
        auto* record = const_cast<TToDoItem*>(item);
        local.Add(record);
        kept.insert(record);
    }
    for (const auto& [item, id] : merge.NewIDs)
        const_cast<TToDoItem*>(item)->ID = id;
    std::vector<TToDoItem*> conflicts;
    for (const TToDoItem* item : merge.Conflicts) {
        conflicts.push_back(const_cast<TToDoItem*>(item));
        kept.insert(item);
    }
    for (TRecord* record : held)
        if (!kept.count(record))
            delete record;
    return conflicts;
}

void RenameCategories(TToDoList& items, const std::map<int, int>& categoryIDs) {
    if (categoryIDs.empty())
        return;
    for (int i = 0; i < items.Count(); ++i)
        if (auto it = categoryIDs.find(items.ItemAt(i)->CategoryID); it != categoryIDs.end())
            items.ItemAt(i)->CategoryID = it->second;
}

std::string ConflictCopyOf(std::string_view name) {
    constexpr std::string_view Ext = ".cfg";
    if (name.size() <= Ext.size() || name.substr(name.size() - Ext.size()) != Ext)
        return {};
    const std::string_view body = name.substr(0, name.size() - Ext.size());
    for (std::string_view stem : {"list", "categories", "settings"}) {
        if (body.size() <= stem.size() || body.substr(0, stem.size()) != stem)
            continue;
        const std::string_view rest = body.substr(stem.size());
        const bool syncConflict = rest.rfind(".sync-conflict-", 0) == 0;
        const bool conflictedCopy = rest.rfind(" (", 0) == 0 && rest.back() == ')' &&
                                    rest.find("conflicted copy") != std::string_view::npos;
        if (syncConflict || conflictedCopy)
            return std::string(stem) + std::string(Ext);
    }
    return {};
}
