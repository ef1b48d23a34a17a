// The categories command of the main window.
#include "common/Common.h"
#include "forms/Form_Category.h"
#include "forms/Form_Main.h"
#include "forms/ListSteps.h"
#include "model/ListTexts.h"
#include "widgets/Class_ItemsPanel.h"

void TFrmMain::SpdBtnCategClick() {
    TListShape before = ShapeNow(TListShape::Categories | TListShape::Flags);
    TCategoryIdSet shownAgain;
    ShowCategoryDialog(shownAgain);
    if (UpdateCurListForCategories(*CurList, *ToDoList, shownAgain, *Settings, *CategoryList)) {
        RefreshList();
        PushShapeStep(QStringLiteral("Change Categories"), std::move(before));
        return;
    }
    // The same items stay where they are, scrolled as they were; only their
    // category lines may name a category that was renamed or deleted.
    const int lineCount = ItemLineCount(*Settings);
    for (int i = 0; i < PnlItems->Count(); ++i)
        PnlItems->SetLinesPending(i, lineCount);
    PushShapeStep(QStringLiteral("Change Categories"), std::move(before));
}
