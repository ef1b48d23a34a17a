// The main window from the keyboard: the item menu, moving an item within the
// current list, find as you type and the key sheet. The keys of the column
// itself live in the column (widgets/Class_ItemsPanel).

#include "common/Common.h"
#include "forms/FindText.h"
#include "forms/Form_Main.h"
#include "widgets/Class_FontData.h"
#include "widgets/Class_ItemsPanel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <utility>

// At either end the target falls outside the list and MoveItemTo ignores it.
void TFrmMain::MoveItem(int index, int id, bool up) {
    MoveItemTo(index, id, index + (up ? -1 : 1),
               up ? QStringLiteral("Move Up") : QStringLiteral("Move Down"));
}

// The gap is counted with the dragged item still in place, so a gap below it shifts by one once
// the item leaves. Item 1 dropped in gap 3 lands at 2; gaps 1 and 2 both give 1, which is no move.
void TFrmMain::DropItem(int index, int id, int gap) {
    MoveItemTo(index, id, gap > index ? gap - 1 : gap, QStringLiteral("Move"));
}

// Here "to" is the item's final index, not a gap. The id confirms that the index still means the
// same item.
void TFrmMain::MoveItemTo(int index, int id, int to, const QString& caption) {
    if (index < 0 || to < 0 || to >= CurList->Count() || to == index ||
        CurList->ItemAt(index)->ID != id)
        return;
    if (FFinding) {
        // A found subset is no order to keep: the whole list comes back
        // first, and the item takes the place of the found item it passed.
        const auto whole = [this](int i) {
            return static_cast<int>(
                std::find(FFindBase.begin(), FFindBase.end(), CurList->ItemAt(i)) -
                FFindBase.begin());
        };
        // Both places must be looked up before EndFind, which clears FFindBase. If the find shows
        // items 2, 5 and 9 of the whole list, moving the third row up gives from 9 and target 5.
        const int from = whole(index);
        const int target = whole(to);
        EndFind();
        // An item not found in FFindBase yields its size, which equals the restored Count, so the
        // move is dropped here.
        if (from >= CurList->Count() || target >= CurList->Count())
            return;
        index = from;
        to = target;
    }
    // Starts from the unchanged order and rotates only the stretch between the two places. With
    // four items, moving 3 to 1 gives 0, 3, 1, 2, and moving 0 to 2 gives 1, 2, 0, 3.
    std::vector<int> source(static_cast<size_t>(CurList->Count()));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<int>(i);
    // The item leaves its place and the ones between close up behind it.
    if (to < index)
        std::rotate(source.begin() + to, source.begin() + index, source.begin() + index + 1);
    else
        std::rotate(source.begin() + index, source.begin() + index + 1, source.begin() + to + 1);
    // PermuteCurrentList rebuilds the column, so the scroll position is carried across it and the
    // moved item is made current afterwards.
    const int scrollTop = PnlItems->ScrollTop();
    PermuteCurrentList(caption, std::move(source));
    PnlItems->SetScrollTop(scrollTop);
    PnlItems->SetCurrent(to);
    emit DataChanged(); // the current list is kept in the settings
}

void TFrmMain::SetItemProgress(int index, int id, int value) {
    if (PnlItems->ItemID(index) != id)
        return;
    // Through the bar, so the change is a bar step with its events.
    PnlItems->PressBar(index, TPanelPart::ProgressBar, value);
}

// Builds the menu anew each time, so its check marks and enabled entries match the item as it is
// now.
void TFrmMain::PopItemMenu(int index, int id) {
    TToDoItem* item = ItemForPanel(index, id);
    if (!item)
        return;
    // popup returns at once, so the menu has to outlive this call; the last one is deleted only
    // when the next is opened.
    delete PopItem;
    PopItem = new QMenu(this);
    // Each entry looks the item up again: the list may change while the menu is open.
    auto entry = [this, index, id](QMenu* menu, const QString& caption, auto action) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, index, id, action] {
            // Tries the old index first, then searches by ID. An item that has left the column
            // gives -1 and the click does nothing.
            const int now = PanelIndexOf(index, id);
            if (now >= 0)
                action(now);
        });
        return a;
    };
    entry(PopItem, QStringLiteral("Edit"), [this, id](int i) { EditItem(i, id); });
    entry(PopItem, QStringLiteral("Delete"), [this, id](int i) { DeleteItem(i, id); });
    entry(PopItem, item->Expanded ? QStringLiteral("Fold") : QStringLiteral("Unfold"),
          [this, id](int i) { PanelExpandFoldClick(i, id); });
    entry(PopItem, QStringLiteral("Highlight"), [this, id](int i) {
        PanelHighlightClick(i, id);
    })->setCheckable(true);
    // back() is the Highlight entry only as long as nothing is added in between.
    PopItem->actions().back()->setChecked(item->Highlight);
    QMenu* progress = PopItem->addMenu(QStringLiteral("Progress"));
    for (int value : {0, 25, 50, 75, 100}) {
        QAction* a = entry(progress, QStringLiteral("%1 %").arg(value),
                           [this, id, value](int i) { SetItemProgress(i, id, value); });
        a->setCheckable(true);
        // Only an exact value is marked; a progress of 30 marks none.
        a->setChecked(item->Progress == value);
    }
    PopItem->addSeparator();
    entry(PopItem, QStringLiteral("Move up"), [this, id](int i) {
        MoveItem(i, id, true);
    })->setEnabled(index > 0);
    entry(PopItem, QStringLiteral("Move down"), [this, id](int i) {
        MoveItem(i, id, false);
    })->setEnabled(index + 1 < CurList->Count());
    const QRect panel = PnlItems->ItemRect(index);
    // Opens just under the title, kept within the column: with a height of 300, a point at 314
    // becomes 299. The inner max keeps the upper bound from dropping below 0, which std::clamp
    // does not allow.
    const QPoint at(panel.left() + 20, std::clamp(panel.top() + PnlItems->TitleHeight(index), 0,
                                                  std::max(0, PnlItems->height() - 1)));
    PopItem->popup(PnlItems->mapToGlobal(at));
}

// ---- find ----

void TFrmMain::CreateFindBox() {
    PnlFind = new QWidget(this);
    PnlFind->setObjectName(QStringLiteral("PnlFind"));
    auto* layout = new QHBoxLayout(PnlFind);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    EdtFind = new QLineEdit(PnlFind);
    EdtFind->setObjectName(QStringLiteral("EdtFind"));
    EdtFind->setPlaceholderText(QStringLiteral("Find"));
    EdtFind->setAccessibleName(QStringLiteral("Find"));
    LblFindCount = new QLabel(PnlFind);
    LblFindCount->setObjectName(QStringLiteral("LblFindCount"));
    auto* close = new QToolButton(PnlFind);
    close->setObjectName(QStringLiteral("BtnFindClose"));
    close->setAutoRaise(true);
    close->setText(QStringLiteral("\u00D7"));
    close->setToolTip(QStringLiteral("Close the find box"));
    close->setAccessibleName(QStringLiteral("Close find"));
    // A click on the button leaves the typing focus where it is, and Tab passes it by.
    close->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(EdtFind, 1);
    layout->addWidget(LblFindCount);
    layout->addWidget(close);
    PnlFind->hide();
    connect(EdtFind, &QLineEdit::textChanged, this, &TFrmMain::FindTextChanged);
    connect(close, &QToolButton::clicked, this, &TFrmMain::EndFind);
}

// Takes a snapshot of CurList to search in and to restore later. FFindBase and FFindKeys run in
// parallel, so whatever adds to or removes from one must do the same to the other. Called during a
// find, it only returns to the box and selects its text.
void TFrmMain::StartFind() {
    if (!FFinding) {
        FFinding = true;
        FFindBase.clear();
        FFindKeys.clear();
        FFindBase.reserve(static_cast<size_t>(CurList->Count()));
        FFindKeys.reserve(static_cast<size_t>(CurList->Count()));
        for (int i = 0; i < CurList->Count(); ++i) {
            TToDoItem* item = CurList->ItemAt(i);
            FFindBase.push_back(item);
            // A line break cannot be typed into the box, so no match spans both.
            FFindKeys.push_back(
                FoldForFind(QString::fromStdString(item->Title) + QLatin1Char('\n') +
                            QString::fromStdString(CategoryList->CategoryPath(item->CategoryID))));
        }
        // Kept for EndFind, since each search rebuilds the column and moves the current item.
        FFindScrollTop = PnlItems->ScrollTop();
        FFindCurrent = PnlItems->Current();
        // FFinding is already set, so clearing text left from the last find would otherwise run a
        // search through textChanged.
        EdtFind->blockSignals(true);
        EdtFind->clear();
        EdtFind->blockSignals(false);
        // A single arg fills both markers: seven items read "7 of 7".
        LblFindCount->setText(QStringLiteral("%1 of %1").arg(FFindBase.size()));
        PnlFind->show();
        FitItemsPanel();
    }
    EdtFind->setFocus(Qt::ShortcutFocusReason);
    EdtFind->selectAll();
}

void TFrmMain::FindTextChanged(const QString& text) {
    if (!FFinding)
        return;
    // Searches the whole snapshot, not the last result, so deleting a letter brings items back.
    // The typed text is folded the same way as the keys.
    const std::vector<int> found = FindMatches(FFindKeys, FoldForFind(text));
    CurList->Clear();
    CurList->Reserve(static_cast<int>(found.size()));
    for (int i : found)
        CurList->Add(FFindBase[static_cast<size_t>(i)]);
    PnlItems->SetCurrent(0);
    RefreshList();
    PnlItems->SetCurrent(0);
    LblFindCount->setText(QStringLiteral("%1 of %2").arg(found.size()).arg(FFindBase.size()));
}

// Does nothing when no find is active, so other commands can call it without asking first.
void TFrmMain::EndFind() {
    if (!FFinding)
        return;
    FFinding = false;
    CurList->Clear();
    // The snapshot replaces CurList entirely; an item deleted during the find must have left
    // FFindBase too, or it would return here.
    for (TToDoItem* item : FFindBase)
        CurList->Add(item);
    FFindBase.clear();
    FFindKeys.clear();
    // Asked before hiding, because a hidden box loses the focus.
    const bool hadFocus = PnlFind->isAncestorOf(focusWidget());
    PnlFind->hide();
    FitItemsPanel();
    RefreshList();
    // Back as it was: the same place and the same current item.
    PnlItems->SetScrollTop(FFindScrollTop);
    PnlItems->SetCurrent(FFindCurrent);
    if (hadFocus)
        PnlItems->setFocus(Qt::OtherFocusReason);
}

// ---- key sheet ----

void TFrmMain::ShowKeySheet() {
    // The label and its text are made once and kept; colours and size are set at each showing, as
    // settings and window may have changed.
    if (!LblKeySheet) {
        LblKeySheet = new QLabel(this);
        LblKeySheet->setObjectName(QStringLiteral("LblKeySheet"));
        LblKeySheet->setAutoFillBackground(true);
        LblKeySheet->setFrameShape(QFrame::Box);
        LblKeySheet->setMargin(6);
        LblKeySheet->setWordWrap(true);
        LblKeySheet->setTextFormat(Qt::RichText);
        LblKeySheet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        LblKeySheet->setAccessibleName(QStringLiteral("Keys"));
        const char* const rows[][2] = {
            {"Up, Down, PgUp, PgDn, Home, End", "Move between items"},
            {"Enter, F2", "Edit the item"},
            {"Delete", "Delete the item"},
            {"Insert, Ctrl+N", "Add an item"},
            {"Space", "Fold or unfold"},
            {"Ctrl+H", "Highlight"},
            {"+ (=), -", "Progress up or down by 10"},
            {"Shift with + and -", "Priority up or down by 10"},
            {"Ctrl+Up, Ctrl+Down", "Move the item up or down"},
            {"Menu key, Shift+F10", "Item menu"},
            {"Ctrl+F", "Find; Esc ends it"},
            {"Tab, Shift+Tab", "List and tool buttons"},
            {"Ctrl+?", "These keys"},
            {"F1", "User manual"},
        };
        // One line a key, wrapped: the note is narrow.
        QString html = QStringLiteral("<p><b>Keys</b></p>");
        // The label shows rich text, so the rows are escaped to keep their characters from being
        // read as markup.
        for (const auto& row : rows)
            html += QStringLiteral("<b>%1</b>: %2<br>")
                        .arg(QString::fromLatin1(row[0]).toHtmlEscaped(),
                             QString::fromLatin1(row[1]).toHtmlEscaped());
        html += QStringLiteral("<p>Any key closes this sheet.</p>");
        LblKeySheet->setText(html);
    }
    QPalette palette = LblKeySheet->palette();
    palette.setColor(QPalette::Window, ColorFromTColor(Settings->BackColor));
    palette.setColor(QPalette::WindowText, ColorFromTColor(Settings->TitleFont.Color));
    LblKeySheet->setPalette(palette);
    const QRect column = PnlItems->geometry();
    LblKeySheet->setGeometry(column.adjusted(0, 0, 0, 0));
    // The sheet covers the column and grows downward if the wrapped text needs more: 320 wanted
    // over a column of 200 adds 120 at the bottom.
    const int wanted = LblKeySheet->heightForWidth(column.width());
    if (wanted > column.height())
        LblKeySheet->setGeometry(column.adjusted(0, 0, 0, wanted - column.height()));
    LblKeySheet->show();
    LblKeySheet->raise();
}

void TFrmMain::HideKeySheet() {
    // The label does not exist until the sheet is first shown.
    if (LblKeySheet)
        LblKeySheet->hide();
}
