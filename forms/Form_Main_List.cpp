// The column fed from the current list: building its panels, scrolling, and
// the changes made on a panel (fold, highlight, the two bars).

#include "common/Common.h"
#include "forms/ClickLabel.h"
#include "forms/Form_Main.h"
#include "model/ListFilter.h"
#include "model/ListTexts.h"
#include "widgets/Class_ItemsPanel.h"

#include <QWheelEvent>

TItemTextContext TFrmMain::TextContext() const {
    return TItemTextContext{*Settings, *CategoryList, Clock(), FormatItemDate};
}

void TFrmMain::RefreshList() {
    const TItemTextContext texts = TextContext();
    PnlItems->Clear();
    // The field texts are made as panels come into view.
    const int lineCount = ItemLineCount(*Settings);
    for (int i = 0; i < CurList->Count(); ++i) {
        TToDoItem* item = CurList->ItemAt(i);
        PnlItems->AddPending(item->ID, item->Title, item->Progress, item->Priority, item->Expanded,
                             IsItemHighlighted(*item, texts), lineCount);
    }
}

void TFrmMain::ShowEveryItem() {
    FilterItems(*ToDoList, FilterAllItems, TextContext(), *CurList);
    RefreshList();
}

void TFrmMain::ScrollList(TClickLabel* label, Qt::MouseButton button) {
    if (button != Qt::LeftButton)
        return;
    FScrollUp = label == LblUp;
    PnlItems->Scroll(FScrollUp);
    FScrollTimer.start(); // goes on while the button is held
}

void TFrmMain::wheelEvent(QWheelEvent* event) {
    FWheelRemainder += event->angleDelta().y();
    while (FWheelRemainder >= 120) {
        PnlItems->Scroll(true);
        FWheelRemainder -= 120;
    }
    while (FWheelRemainder <= -120) {
        PnlItems->Scroll(false);
        FWheelRemainder += 120;
    }
    event->accept();
}

TToDoItem* TFrmMain::ItemForPanel(int index, int id) const {
    // Panel i shows CurList's item i; looking it up by position keeps a
    // rebuild of a long list linear. The search is the fallback.
    if (index >= 0 && index < CurList->Count() && CurList->ItemAt(index)->ID == id)
        return CurList->ItemAt(index);
    return CurList->FindItem(id);
}

void TFrmMain::ExpandFoldList(bool expand) {
    for (int i = 0; i < PnlItems->Count(); ++i) {
        PnlItems->SetExpanded(i, expand);
        if (TToDoItem* item = ItemForPanel(i, PnlItems->ItemID(i)))
            item->Expanded = expand;
    }
}

void TFrmMain::PanelExpandFoldClick(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    item->Expanded = !item->Expanded;
    PnlItems->SetExpanded(index, item->Expanded);
}

void TFrmMain::PanelHighlightClick(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    item->Highlight = !item->Highlight;
    PnlItems->SetHighlighted(index, IsItemHighlighted(*item, TextContext()));
}

void TFrmMain::PanelPriorityChange(int index, int id) {
    if (TToDoItem* item = ItemForPanel(index, id))
        item->Priority = PnlItems->ItemPriority(index);
}

void TFrmMain::PanelProgressChange(int index, int id) {
    if (TToDoItem* item = ItemForPanel(index, id))
        item->Progress = PnlItems->ItemProgress(index);
}
