// The filter and sort commands of the main window. The rules live in
// model/ListFilter and model/ListSort; these handlers apply them to the current
// list and rebuild the column.

#include "common/Common.h"
#include "common/Options.h"
#include "forms/Form_Main.h"
#include "forms/ListSteps.h"
#include "model/ListFilter.h"
#include "model/ListSort.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>

namespace {

// Option keys for the two filter settings; reading and writing share them, so renaming one loses
// the stored value.
const QString FilterKey = QStringLiteral("List/Filter");
const QString HideCompletedKey = QStringLiteral("List/HideCompleted");

// One int carries either a named filter or a number of days, hence two ranges. A day count of 1000
// passes and -1001 fails the second range.
bool IsFilterCode(int code) {
    return (code >= FilterAllItems && code <= FilterHighlighted) || (code >= -1000 && code <= 1000);
}

} // namespace

// Sets the defaults first, so with no Options, text that is not a number or a code out of range
// the list starts with all items shown.
void TFrmMain::ReadFilterOptions() {
    FFilterCode = FilterAllItems;
    FHideCompleted = false;
    if (!Options)
        return;
    bool ok = false;
    const int code = Options->Value(FilterKey).toInt(&ok);
    if (ok && IsFilterCode(code))
        FFilterCode = code;
    FHideCompleted = Options->Value(HideCompletedKey, false).toBool();
}

bool TFrmMain::HasStoredFilter() {
    return Options && Options->Contains(FilterKey);
}

void TFrmMain::FillCurrentList(int code) {
    FFilterCode = code;
    if (Options)
        Options->SetValue(FilterKey, code);
    FilterItems(*ToDoList, code, TextContext(), *CurList, FHideCompleted);
}

void TFrmMain::ApplyFilter(int code) {
    FillCurrentList(code);
    RefreshList();
    emit DataChanged(); // the current list is kept in the settings
}

// Filters again with the last code. The early return spares a refill and a DataChanged signal when
// nothing changes.
void TFrmMain::SetHideCompleted(bool hide) {
    if (hide == FHideCompleted)
        return;
    FHideCompleted = hide;
    if (Options)
        Options->SetValue(HideCompletedKey, hide);
    // The menu may not be built yet. setChecked does not emit triggered, so this cannot call back
    // into SetHideCompleted.
    if (PopHideCompleted)
        PopHideCompleted->setChecked(hide);
    ApplyFilter(FFilterCode);
}

void TFrmMain::CreateFilterAndSortMenus() {
    // The code travels in the action's data, where FilterList and SortList read it back.
    auto entry = [](QMenu* menu, const char* caption, int code) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setData(code);
        return action;
    };
    PopFilter = new QMenu(this);
    entry(PopFilter, "Show All Items", FilterAllItems);
    entry(PopFilter, "Show Overdue Items", FilterOverdue);
    entry(PopFilter, "Show Items with No Deadline", FilterNoDeadline);
    entry(PopFilter, "Highlighted Items Only", FilterHighlighted);
    PopFilter->addSeparator();
    entry(PopFilter, "Due by Today", 0);
    entry(PopFilter, "Due by Tomorrow", 1);
    // These two get their day counts from today's weekday at each click.
    PopDueByThisWeek = entry(PopFilter, "Due by This Week", 0);
    PopDueByNextWeek = entry(PopFilter, "Due by Next Week", 0);
    // Runs before "Due by ..." is added, so that entry is left out and gets its own handler, which
    // asks for the days first.
    for (QAction* action : PopFilter->actions())
        if (!action->isSeparator())
            connect(action, &QAction::triggered, this, [this, action] { FilterList(action); });
    PopFilterDueBy = entry(PopFilter, "Due by ...", 0);
    connect(PopFilterDueBy, &QAction::triggered, this, &TFrmMain::PopFilterDueByClick);
    // Enabled together with its dialog.
    PopFilterDueBy->setEnabled(static_cast<bool>(AskDueByDays));
    PopFilter->addSeparator();
    PopHideCompleted = PopFilter->addAction(QStringLiteral("Hide Completed Items"));
    PopHideCompleted->setCheckable(true);
    PopHideCompleted->setChecked(FHideCompleted);
    connect(PopHideCompleted, &QAction::triggered, this,
            [this](bool checked) { SetHideCompleted(checked); });
    PopFilter->addSeparator();
    PopFilterFind = PopFilter->addAction(QStringLiteral("Find..."));
    PopFilterFind->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    PopFilterFind->setShortcutContext(Qt::WidgetShortcut); // the window takes the key itself
    connect(PopFilterFind, &QAction::triggered, this, &TFrmMain::StartFind);

    PopSort = new QMenu(this);
    const char* const sortCaptions[] = {"Sort by Priority",       "Sort by Deadline",
                                        "Sort by Progress",       "Sort by Item Title",
                                        "Sort by Category",       "Sort by Date of Creation",
                                        "Sort by Date of Edition"};
    // The key is also the index into the captions, so their order must follow the sk values.
    for (int key = skPriority; key <= skEdition; ++key) {
        QAction* action = entry(PopSort, sortCaptions[key], key);
        connect(action, &QAction::triggered, this, [this, action] { SortList(action); });
    }
    PopSort->addSeparator();
    PopSortReverse = PopSort->addAction(QStringLiteral("Reverse Order"));
    connect(PopSortReverse, &QAction::triggered, this, &TFrmMain::PopSortReverseClick);
}

void TFrmMain::FilterList(QAction* entry) {
    // Must come before the filter: EndFind puts the list from before the find back into CurList
    // and would overwrite the result.
    EndFind();
    const double today = Clock().Today();
    if (entry == PopDueByThisWeek)
        entry->setData(DueByThisWeekCode(today));
    else if (entry == PopDueByNextWeek)
        entry->setData(DueByNextWeekCode(today));
    ApplyFilter(entry->data().toInt());
}

void TFrmMain::PopFilterDueByClick() {
    // The program answers with ShowDueByDialog (forms/Form_DueBy.h) once that
    // dialog is built; until then the entry is disabled.
    int days = 0;
    // A false answer leaves both the filter and the entry's data as they were.
    if (!AskDueByDays || !AskDueByDays(days))
        return;
    EnsureMenus();
    // FilterList recalculates the data of the two week entries only, so this day count reaches
    // ApplyFilter unchanged.
    PopFilterDueBy->setData(days);
    FilterList(PopFilterDueBy);
}

// Gets the new order as a list of old indexes, so that PermuteCurrentList can make it an undo
// step. An empty result is sorted directly, with no step.
void TFrmMain::SortList(QAction* entry) {
    EndFind();
    std::vector<int> source = SortPermutation(*CurList, entry->data().toInt(), *CategoryList);
    if (source.empty()) {
        // A list that holds a record twice is no order to undo.
        SortItems(*CurList, entry->data().toInt(), *CategoryList);
        RefreshList();
        return;
    }
    PermuteCurrentList(entry->text(), std::move(source));
}

// Place i takes the item from source[i]: four items give 3, 2, 1, 0. An empty list skips the loop,
// so size() - 1 never wraps.
void TFrmMain::PopSortReverseClick() {
    EndFind();
    std::vector<int> source(static_cast<size_t>(CurList->Count()));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<int>(source.size() - 1 - i);
    PermuteCurrentList(QStringLiteral("Reverse Order"), std::move(source));
}

// The shared end of sorting, reversing and moving. The records are noted in their old order before
// anything is permuted, because the undo step needs them.
void TFrmMain::PermuteCurrentList(const QString& text, std::vector<int> source) {
    std::vector<TToDoItem*> records;
    records.reserve(static_cast<size_t>(CurList->Count()));
    for (int i = 0; i < CurList->Count(); ++i)
        records.push_back(CurList->ItemAt(i));
    PermuteItems(records, source);
    RefreshList();
    // An order that maps each place to itself, such as sorting a sorted list, leaves no step on
    // the undo stack.
    bool moved = false;
    for (size_t i = 0; i < source.size() && !moved; ++i)
        moved = source[i] != static_cast<int>(i);
    if (moved)
        UndoStack->push(new TPermuteStep(*this, text, std::move(records), std::move(source)));
}
