// Repeating items: the next occurrence made when one is done, as part of the
// step that did it.

#include "common/Common.h"
#include "data/Uid.h"
#include "forms/Form_Main.h"
#include "forms/ListSteps.h"
#include "model/ListTexts.h"
#include "model/RepeatRules.h"
#include "widgets/Class_ItemsPanel.h"

#include <QUndoStack>

#include <memory>

bool TFrmMain::PushDoneRule(const QString& text, TToDoItem* item, const TItemPlace& before) {
    // Only the change to 100 %: a done item edited, or taken back and done
    // again, has lost its rule anyway.
    if (!before.Fields || before.Fields->Progress >= 100 || item->Progress < 100)
        return false;
    std::unique_ptr<TToDoItem> next =
        MakeNextOccurrence(*item, Clock().Now(), ToDoList->NextFreeID(), NewUid());
    if (!next)
        return false;
    // The done item's place before the new one moves it down: a redo puts the
    // parts back in order.
    const TItemPlace done = PlaceOf(item);
    TToDoItem* added = next.release();
    ToDoList->Insert(done.Stored >= 0 ? done.Stored : ToDoList->Count(), added);
    const TItemTextContext texts = TextContext();
    TItemsPanel::TLines lines;
    if (done.Current >= 0) {
        CurList->Insert(done.Current, added);
        const int panel = PanelIndexOf(done.Current, item->ID);
        if (panel >= 0) {
            BuildItemLines(*item, lines, texts);
            PnlItems->UpdateItem(panel, item->Title, item->Progress, item->Priority,
                                 IsItemHighlighted(*item, texts), lines);
            BuildItemLines(*added, lines, texts);
            PnlItems->Insert(panel, added->ID, added->Title, added->Progress, added->Priority,
                             added->Expanded, IsItemHighlighted(*added, texts), lines);
        }
    }
    auto step = std::make_unique<QUndoCommand>(text);
    new TItemStep(*this, text, item, before, done, step.get());
    new TItemStep(*this, text, added, TItemPlace{}, PlaceOf(added), step.get());
    UndoStack->push(step.release());
    return true;
}
