/*
 * Implements the undo steps of the list. Each step keeps a before and an after state, and undo or
 * redo puts one of them back, through TFrmMain or by refilling the lists. QUndoStack calls redo as
 * a step is pushed, when the change is already made, so FDone or FFirst swallows that first call.
 * In TItemStep and TShapeStep, FDone also tells the destructor which state the list is in, and
 * with it which items the step must delete.
 */
#include "forms/ListSteps.h"
#include "common/Common.h"
#include "forms/Form_Main.h"
#include "model/ListSort.h"

#include <unordered_set>

TItemStep::TItemStep(TFrmMain& main, const QString& text, TToDoItem* item, TItemPlace before,
                     TItemPlace after, QUndoCommand* parent)
    : QUndoCommand(text, parent), FMain(main), FItem(item), FBefore(std::move(before)),
      FAfter(std::move(after)) {}

// Take an added item: once undone, FDone is false and FBefore has no Fields, so the item is
// deleted here; while the add stands, the list has it. A deleted item is the mirror case.
TItemStep::~TItemStep() {
    // Out of the list in the state the step is in: the step holds it.
    if (!(FDone ? FAfter : FBefore).Fields)
        delete FItem;
}

void TItemStep::undo() {
    FMain.EndFind();
    FMain.ApplyItemPlace(FItem, FBefore);
    FDone = false;
}

void TItemStep::redo() {
    if (!FDone) {
        FMain.EndFind();
        FMain.ApplyItemPlace(FItem, FAfter);
    }
    FDone = true;
}

TBarStep::TBarStep(TFrmMain& main, TToDoItem* item, bool progress, int before, int after,
                   std::int64_t atMs)
    : QUndoCommand(QStringLiteral("Set %1 of %2")
                       .arg(progress ? QStringLiteral("Progress") : QStringLiteral("Priority"),
                            TFrmMain::StepTitle(*item))),
      FMain(main), FItem(item), FProgress(progress), FBefore(before), FAfter(after), FAtMs(atMs) {}

// QUndoStack offers only a step with the same id, which makes the cast valid as long as no other
// step returns 1. FAtMs moves on with each merge, so the limit runs from the latest click: clicks
// at 0, 1500 and 3000 ms that take a bar from 40 to 50, 60 and 70 become one step from 40 to 70.
bool TBarStep::mergeWith(const QUndoCommand* other) {
    const auto* next = static_cast<const TBarStep*>(other);
    if (next->FItem != FItem || next->FProgress != FProgress || next->FAtMs - FAtMs > MergeMs)
        return false;
    FAfter = next->FAfter;
    FAtMs = next->FAtMs;
    setObsolete(FAfter == FBefore); // back where it started: no step at all
    return true;
}

void TBarStep::Set(int value) {
    FMain.ApplyBarValue(FItem, FProgress, value);
}

void TBarStep::undo() {
    FMain.EndFind();
    Set(FBefore);
}

void TBarStep::redo() {
    if (!FFirst) {
        FMain.EndFind();
        Set(FAfter);
    }
    FFirst = false;
}

TPermuteStep::TPermuteStep(TFrmMain& main, const QString& text, std::vector<TToDoItem*> records,
                           std::vector<int> source)
    : QUndoCommand(text), FMain(main), FRecords(std::move(records)), FSource(std::move(source)) {}

// The record pointers stay put and only their contents move, so the inverse order restores them:
// {2, 0, 1} is undone by {1, 2, 0}.
void TPermuteStep::undo() {
    FMain.EndFind();
    PermuteItems(FRecords, InversePermutation(FSource));
    FMain.RefreshList();
}

void TPermuteStep::redo() {
    if (!FFirst) {
        FMain.EndFind();
        PermuteItems(FRecords, FSource);
        FMain.RefreshList();
    }
    FFirst = false;
}

TListShape TakeShape(const TToDoList& stored, const TToDoList& current,
                     const TCategoryList& categories, bool showUncateged, unsigned parts) {
    TListShape shape;
    shape.Parts = parts;
    shape.CurrentOrder.reserve(static_cast<size_t>(current.Count()));
    for (int i = 0; i < current.Count(); ++i)
        shape.CurrentOrder.push_back(current.ItemAt(i));
    // Flags needs the stored order too, since ItemFlags is matched to it by index.
    if (parts & (TListShape::Stored | TListShape::Flags)) {
        shape.StoredOrder.reserve(static_cast<size_t>(stored.Count()));
        for (int i = 0; i < stored.Count(); ++i)
            shape.StoredOrder.push_back(stored.ItemAt(i));
    }
    if (parts & TListShape::Flags) {
        shape.ItemFlags.reserve(shape.StoredOrder.size());
        for (const TToDoItem* item : shape.StoredOrder)
            shape.ItemFlags.emplace_back(item->CategoryID, item->Expanded);
    }
    if (parts & TListShape::Categories) {
        for (int i = 0; i < categories.Count(); ++i)
            shape.CategoryRecords.push_back(*categories.CategoryAt(i));
        shape.ShowUncateged = showUncateged;
    }
    return shape;
}

namespace {

bool SameCategories(const std::vector<TCategoryItem>& a, const std::vector<TCategoryItem>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].ParentID != b[i].ParentID || a[i].ID != b[i].ID ||
            a[i].Shown != b[i].Shown || a[i].Uid != b[i].Uid || a[i].Extra != b[i].Extra)
            return false;
    return true;
}

} // namespace

TShapeStep::TShapeStep(TFrmMain& main, const QString& text, TListShape before, QUndoCommand* parent)
    : QUndoCommand(text, parent), FMain(main), FBefore(std::move(before)) {
    // Flags is left out of the after state, because the loop below compares the old flags with the
    // live items. Items that have left the list must therefore still exist here.
    FAfter = TakeShape(*ToDoList, *FMain.CurList, *CategoryList, Settings->ShowUncateged,
                       FBefore.Parts & ~unsigned(TListShape::Flags));
    if (FBefore.Parts & TListShape::Flags) {
        // Only the items whose flags changed are kept.
        for (size_t i = 0; i < FBefore.StoredOrder.size(); ++i) {
            TToDoItem* item = FBefore.StoredOrder[i];
            const auto [category, expanded] = FBefore.ItemFlags[i];
            if (item->CategoryID != category || item->Expanded != expanded)
                FFlags.push_back({item, category, item->CategoryID, expanded, item->Expanded});
        }
        FBefore.ItemFlags = {};
        // FAfter has no stored order in this case, so keeping this one would make Changes report a
        // difference that is not there.
        if (!(FBefore.Parts & TListShape::Stored))
            FBefore.StoredOrder = {};
    }
}

// If a load replaced items A and B with C, a done step deletes A and B and an undone one deletes
// C. Items in both orders are left to the list.
TShapeStep::~TShapeStep() {
    if (!(FBefore.Parts & TListShape::Stored))
        return;
    // The items of the other state only are held by the step.
    const auto& held = FDone ? FBefore.StoredOrder : FAfter.StoredOrder;
    const auto& listed = FDone ? FAfter.StoredOrder : FBefore.StoredOrder;
    const std::unordered_set<TToDoItem*> inList(listed.begin(), listed.end());
    for (TToDoItem* item : held)
        if (!inList.count(item))
            delete item;
}

// Parts that were not taken hold their defaults on both sides and so compare equal.
bool TShapeStep::Changes() const {
    return !FFlags.empty() || FBefore.CurrentOrder != FAfter.CurrentOrder ||
           FBefore.StoredOrder != FAfter.StoredOrder ||
           FBefore.ShowUncateged != FAfter.ShowUncateged ||
           !SameCategories(FBefore.CategoryRecords, FAfter.CategoryRecords);
}

void TShapeStep::Apply(bool after) {
    const TListShape& shape = after ? FAfter : FBefore;
    if (shape.Parts & TListShape::Stored) {
        // The same item objects are added again just below, so the list has to let go of them
        // without deleting them.
        ToDoList->ReleaseAll();
        ToDoList->Reserve(static_cast<int>(shape.StoredOrder.size()));
        for (TToDoItem* item : shape.StoredOrder)
            ToDoList->Add(item);
    }
    if (shape.Parts & TListShape::Categories) {
        CategoryList->ClearAll();
        // The list gets copies, as the records are needed again for the next undo or redo.
        for (const TCategoryItem& category : shape.CategoryRecords)
            CategoryList->Add(new TCategoryItem(category));
        Settings->ShowUncateged = shape.ShowUncateged;
    }
    for (const TFlagChange& change : FFlags) {
        change.Item->CategoryID = after ? change.CategoryAfter : change.CategoryBefore;
        change.Item->Expanded = after ? change.ExpandedAfter : change.ExpandedBefore;
    }
    FMain.CurList->Clear();
    FMain.CurList->Reserve(static_cast<int>(shape.CurrentOrder.size()));
    for (TToDoItem* item : shape.CurrentOrder)
        FMain.CurList->Add(item);
    // Comes last, when both lists, the categories and the flags agree again.
    FMain.RefreshList();
}

void TShapeStep::undo() {
    FMain.EndFind();
    Apply(false);
    FDone = false;
}

void TShapeStep::redo() {
    if (!FFirst) {
        FMain.EndFind();
        Apply(true);
    }
    FFirst = false;
    FDone = true;
}
