#pragma once

// The steps of the list's history: every change a user makes to the items
// or categories is one step that can be undone and redone. A step is pushed
// once its change is made (its first redo does nothing) and keeps the very
// item objects it touched, so an undone delete brings back the same item with
// its identifier, place and every field. Undo and redo end a find first, so
// that a step meets the whole current list it was taken on.

#include "data/Class_CategoryList.h"
#include "data/Class_ToDoList.h"

#include <QUndoCommand>

#include <cstdint>
#include <memory>
#include <vector>

class TFrmMain;

// Where an item is and what it holds: its fields and its places in the stored
// and the current list (-1: not there). No fields: not in the list at all.
struct TItemPlace {
    std::shared_ptr<const TToDoItem> Fields;
    int Stored = -1;
    int Current = -1;
};

// A change to one item: add, edit, delete, fold, highlight.
class TItemStep : public QUndoCommand {
public:
    // With a `parent`, one part of a step made of several (undone in reverse).
    TItemStep(TFrmMain& main, const QString& text, TToDoItem* item, TItemPlace before,
              TItemPlace after, QUndoCommand* parent = nullptr);
    ~TItemStep() override;
    void undo() override;
    void redo() override;

private:
    TFrmMain& FMain;
    TToDoItem* FItem;
    TItemPlace FBefore, FAfter;
    bool FDone = true;
};

// Clicks on one bar of one item: small, as they are the commonest step.
// Clicks on the same bar within two seconds of the last make one step.
class TBarStep : public QUndoCommand {
public:
    TBarStep(TFrmMain& main, TToDoItem* item, bool progress, int before, int after,
             std::int64_t atMs);
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

    static constexpr std::int64_t MergeMs = 2000;

private:
    void Set(int value);
    TFrmMain& FMain;
    TToDoItem* FItem;
    bool FProgress;
    int FBefore, FAfter;
    std::int64_t FAtMs;
    bool FFirst = true;
};

// A sort or a reversal: the contents of the current list's records move
// among them (the stored list sees the same records), so the step keeps the
// records and the permutation, not copies.
class TPermuteStep : public QUndoCommand {
public:
    TPermuteStep(TFrmMain& main, const QString& text, std::vector<TToDoItem*> records,
                 std::vector<int> source);
    void undo() override;
    void redo() override;

private:
    TFrmMain& FMain;
    std::vector<TToDoItem*> FRecords;
    std::vector<int> FSource;
    bool FFirst = true;
};

// The list as a whole: its orders, categories and the item fields that whole-list
// changes touch. Taken before and after sort, reverse, fold all, a load or
// an append, and the category manager.
struct TListShape {
    enum TParts : unsigned { Current = 0, Stored = 1, Categories = 2, Flags = 4 };
    unsigned Parts = Current;
    std::vector<TToDoItem*> StoredOrder;
    std::vector<TToDoItem*> CurrentOrder;
    std::vector<TCategoryItem> CategoryRecords;
    bool ShowUncateged = true;
    // Per item of StoredOrder (Flags): its category and fold state.
    std::vector<std::pair<int, bool>> ItemFlags;
};

class TShapeStep : public QUndoCommand {
public:
    // `before` as taken before the change; the list as it is now is the after.
    // With a `parent`, one part of a step made of several.
    TShapeStep(TFrmMain& main, const QString& text, TListShape before,
               QUndoCommand* parent = nullptr);
    ~TShapeStep() override;
    // Whether the change changed anything: a step that did not is not pushed.
    bool Changes() const;
    void undo() override;
    void redo() override;

private:
    struct TFlagChange {
        TToDoItem* Item;
        int CategoryBefore, CategoryAfter;
        bool ExpandedBefore, ExpandedAfter;
    };
    void Apply(bool after);
    TFrmMain& FMain;
    TListShape FBefore, FAfter;
    std::vector<TFlagChange> FFlags;
    bool FDone = true;
    bool FFirst = true;
};

// The list's parts named by `parts`, as they are now.
TListShape TakeShape(const TToDoList& stored, const TToDoList& current,
                     const TCategoryList& categories, bool showUncateged, unsigned parts);
