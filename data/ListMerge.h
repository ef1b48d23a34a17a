#pragma once

#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Three-way merges of a data file that changed here and elsewhere (another
// computer's copy brought in by a sync tool). `base` is what was last read or
// written, `local` what the program holds now, `remote` what the disk holds.
// Records are matched by uid; one without a uid (read from an older file)
// matches the record with its ID on the other side, unless that one has
// another uid.
//
// Per record: added on either side is kept; deleted on one side and unchanged
// on the other is deleted; deleted on one side and changed on the other is
// kept as changed; changed on one side is taken from there; changed on both
// sides takes the later Edited (for categories, the local one) and gives the
// other version up as a conflict.
//
// `ours` are versions this program wrote after `base` (the base is a guess at
// what the other side last saw: a version written here moments ago may not
// have reached it yet). A remote record that one of them holds as
// it is came from here and is unchanged there: its base is that version. So a
// change made here after the other side took it is neither undone by it nor
// taken for a conflict, and what was deleted here since does not come back.

struct TCategoryMerge {
    // New records in the merged order: the local order, then what only the
    // remote side added, in its order.
    std::vector<TCategoryItem*> Categories;
    // A category added elsewhere whose ID is taken here got a free one; the
    // remote side's items in it must follow (remote ID -> merged ID).
    std::map<int, int> RemoteIDs;
    int Added = 0, Changed = 0, Removed = 0; // what the remote side brought
};

TCategoryMerge MergeCategories(const TCategoryList& base, const TCategoryList& local,
                               const TCategoryList& remote,
                               const std::vector<const TCategoryList*>& ours = {});

struct TItemMerge {
    // The merged list, in the order above: records of `local` and `remote`.
    std::vector<const TToDoItem*> Items;
    // The versions that lost a change made on both sides.
    std::vector<const TToDoItem*> Conflicts;
    // Records taken from elsewhere with the ID they get here: a free one for
    // one added there whose ID is taken here, the local one for one known here.
    std::vector<std::pair<const TToDoItem*, int>> NewIDs;
    // Deleted elsewhere but changed here since: kept, as changed here.
    std::vector<const TToDoItem*> KeptDeleted;
    int Added = 0, Changed = 0, Removed = 0;
};

// Call RenameCategories on `remote` with MergeCategories' RemoteIDs first.
TItemMerge MergeItems(const TToDoList& base, const TToDoList& local, const TToDoList& remote,
                      const std::vector<const TToDoList*>& ours = {});

// Makes `local` the merged list, taking over the records it names from both
// lists (which must own them) and freeing the others; `remote` is left empty.
// Returns the losing versions, which the caller frees.
std::vector<TToDoItem*> TakeItemMerge(TToDoList& local, TToDoList& remote, const TItemMerge& merge);

// Items of a category that had to move to a free ID follow it.
void RenameCategories(TToDoList& items, const std::map<int, int>& categoryIDs);

// The copies sync tools leave when a file changed on two computers at once:
// "list.sync-conflict-20261216-101500-ABCDEFG.cfg", "list (conflicted copy
// 2026-12-16).cfg", "list (Mia's conflicted copy 2026-12-16).cfg", and the
// same for categories.cfg and settings.cfg. Which data file `fileName` is a
// copy of ("list.cfg", ...), or "" for any other name.
std::string ConflictCopyOf(std::string_view fileName);
