// The item commands of the main window: add, edit and delete. Each keeps
// CurList in step with ToDoList and changes the column by one panel.

#include "common/Common.h"
#include "data/Uid.h"
#include "forms/Form_Item.h"
#include "forms/Form_Main.h"
#include "forms/Form_Msg.h"
#include "forms/ListSteps.h"
#include "model/CategoryRules.h"
#include "model/ListTexts.h"
#include "widgets/Class_ItemsPanel.h"

#include <QTimer>

#include <memory>

namespace {

constexpr const char* DontShowAgain = "Do not show this message again";

bool CategoryShown(const TToDoItem& item) {
    return IsItemCategoryShown(item, *Settings, *CategoryList);
}

} // namespace

int TFrmMain::PanelIndexOf(int index, int id) const {
    if (index >= 0 && index < PnlItems->Count() && PnlItems->ItemID(index) == id)
        return index;
    for (int i = 0; i < PnlItems->Count(); ++i)
        if (PnlItems->ItemID(i) == id)
            return i;
    return -1;
}

void TFrmMain::SpdBtnAddClick() {
    auto item = std::make_unique<TToDoItem>();
    const double now = Clock().Now();
    item->ID = ToDoList->NextFreeID();
    item->Title = "My item title";
    item->CategoryID = 0;
    item->Priority = 50;
    item->Progress = 0;
    item->Created = now;
    item->Highlight = false;
    item->HasDeadline = true;
    item->Deadline = now + 5;
    item->Expanded = true;
    if (!ShowItemDialog(*item, "Add a to-do item", Clock()))
        return;
    AddNewItem(item.release());
}

void TFrmMain::AddNewItem(TToDoItem* added, bool noticeLater) {
    // Its own uid at once: until its first save, another computer's new item
    // with the same ID would be taken for it by a merge.
    if (added->Uid.empty())
        added->Uid = NewUid();
    ToDoList->Add(added);
    if (CategoryShown(*added)) {
        // First in the list, whatever filter or sort made it.
        CurList->Insert(0, added);
        if (Finding()) {
            // It shows whatever the find, and stays when the find ends.
            FFindBase.insert(FFindBase.begin(), added);
            FFindKeys.insert(FFindKeys.begin(), QString());
        }
        const TItemTextContext texts = TextContext();
        TItemsPanel::TLines lines;
        BuildItemLines(*added, lines, texts);
        PnlItems->Insert(0, added->ID, added->Title, added->Progress, added->Priority,
                         added->Expanded, IsItemHighlighted(*added, texts), lines);
    } else if (Settings->AddToHiddenCategInfo) {
        std::string path = CategoryList->CategoryPath(added->CategoryID);
        if (noticeLater)
            QTimer::singleShot(0, this, [this, path] { TellAddedToHiddenCategory(path); });
        else
            TellAddedToHiddenCategory(path);
    }
    PushItemStep(QStringLiteral("Add %1").arg(StepTitle(*added)), added, TItemPlace{});
}

void TFrmMain::TellAddedToHiddenCategory(const std::string& path) {
    if (!Settings->AddToHiddenCategInfo)
        return;
    bool checked = false;
    MsgInfoWithCheck("The item is added to a hidden category \"%s\", therefore it's not shown "
                     "now.\r\n\r\nTo show the item, do not hide the category.",
                     {path}, DontShowAgain, checked);
    Settings->AddToHiddenCategInfo = !checked;
    if (checked)
        emit DataChanged();
}

void TFrmMain::EditItem(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    const TItemPlace before = PlaceOf(item);
    if (!ShowItemDialog(*item, "Edit a to-do item", Clock()))
        return;
    // The column may have been rebuilt while the editor was open.
    ShowEditedItem(PanelIndexOf(index, id), item);
    const QString text = QStringLiteral("Edit %1").arg(StepTitle(*item));
    if (!PushDoneRule(text, item, before))
        PushItemStep(text, item, before);
}

void TFrmMain::ShowEditedItem(int index, TToDoItem* item) {
    if (CategoryShown(*item)) {
        if (index < 0)
            return;
        // It keeps its place even if the last filter would now leave it out.
        const TItemTextContext texts = TextContext();
        TItemsPanel::TLines lines;
        BuildItemLines(*item, lines, texts);
        PnlItems->UpdateItem(index, item->Title, item->Progress, item->Priority,
                             IsItemHighlighted(*item, texts), lines);
        return;
    }
    if (Settings->EditToHiddenCategInfo) {
        bool checked = false;
        MsgInfoWithCheck("The item is now assigned to a hidden category \"%s\", therefore it will "
                         "be hidden.\r\n\r\nTo show the item, do not hide the category.",
                         {CategoryList->CategoryPath(item->CategoryID)}, DontShowAgain, checked);
        Settings->EditToHiddenCategInfo = !checked;
        index = PanelIndexOf(index, item->ID);
    }
    TakeOffColumn(index, item);
}

void TFrmMain::DeleteItem(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    const TItemTextContext texts = TextContext();
    if (!MsgConfirm("Are you sure you want to delete this item?\r\n\r\nItem title: %s\r\nDeadline: "
                    "%s\r\nDue by: %s\r\nCategory: %s",
                    {ShownTitle(item->Title), DeadlineText(*item, texts), DueText(*item, texts),
                     CategoryText(*item, texts)},
                    false))
        return;
    RemoveItem(PanelIndexOf(index, id), item);
}

void TFrmMain::RemoveItem(int index, TToDoItem* item) {
    const TItemPlace before = PlaceOf(item);
    const QString title = StepTitle(*item);
    TakeOffColumn(index, item);
    // The step holds the item from here on, so undo brings back this very one.
    const int stored = ToDoList->IndexOf(item);
    if (stored >= 0)
        ToDoList->Delete(stored);
    PushItemStep(QStringLiteral("Delete %1").arg(title), item, before);
    ShowUndoStrip(QStringLiteral("Deleted %1").arg(QString(title).replace("&&", "&")));
}
