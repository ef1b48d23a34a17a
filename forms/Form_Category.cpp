/*
 * Runs the dialog that adds, renames, deletes, moves and ticks categories. Adding, deleting and
 * moving change the shared CategoryList first, and FillTree then builds the tree anew from it,
 * carrying the ticks over by category pointer. The ticks themselves stay in the entries until the
 * dialog has closed, when ShowCategoryDialog applies them to the list. An entry's own mark is kept
 * apart from the shown one, which also depends on the entries below it. FFilling is set while code
 * changes marks, so that EntryChanged acts on the user's clicks.
 */
#include "forms/Form_Category.h"
#include "common/Common.h"
#include "data/Uid.h"
#include "forms/CheckEntryDelegate.h"
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"
#include "ui_Form_Category.h"

#include <QCheckBox>
#include <QCollator>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

// Stored as a plain number that owns nothing: an entry must be gone, or not be read, once its
// category is freed.
constexpr int RoleCategory = Qt::UserRole;    // the TCategoryItem*
constexpr int RoleOwnMark = Qt::UserRole + 1; // its own check mark, whatever is shown
// The state last drawn, which EntryChanged compares with the box to recognise a click.
constexpr int RoleShownMark = Qt::UserRole + 2;

using TMarks = std::unordered_map<const TCategoryItem*, bool>;

// A null entry gives a null category; EntryDropped relies on this for a drop onto the top level.
const TCategoryItem* CategoryOf(const QTreeWidgetItem* entry) {
    return entry ? reinterpret_cast<const TCategoryItem*>(
                       entry->data(0, RoleCategory).value<quintptr>())
                 : nullptr;
}

bool OwnMark(const QTreeWidgetItem* entry) {
    return entry->data(0, RoleOwnMark).toBool();
}

void ForEachEntry(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        visit(*it);
}

// Keyed by the category's address, so a mark outlives a rename, a move and the rebuilding of the
// tree.
TMarks MarksOf(QTreeWidget* tree) {
    TMarks marks;
    ForEachEntry(tree,
                 [&marks](QTreeWidgetItem* entry) { marks[CategoryOf(entry)] = OwnMark(entry); });
    return marks;
}

// Sets the shown marks of `entry` and below; returns whether every own mark there is set.
bool ShowMarks(QTreeWidgetItem* entry, bool hiddenAbove, const QBrush& hiddenText) {
    // Setting data and check state here raises itemChanged, so callers must have FFilling set. The
    // recursive call stands before "&& all" so that it runs for each child; the other way round,
    // the first unticked child would leave its later siblings out of date. For example, a ticked
    // parent with one unticked child shows as partly checked, while an unticked parent shows as
    // unchecked and its ticked child keeps the tick in grey.
    const bool own = OwnMark(entry);
    bool all = own;
    for (int i = 0; i < entry->childCount(); ++i)
        all = ShowMarks(entry->child(i), hiddenAbove || !own, hiddenText) && all;
    const Qt::CheckState state = !own ? Qt::Unchecked : all ? Qt::Checked : Qt::PartiallyChecked;
    entry->setData(0, RoleShownMark, static_cast<int>(state));
    entry->setCheckState(0, state);
    // A category hidden by a parent keeps its own mark, greyed.
    entry->setForeground(0, hiddenAbove ? hiddenText : QBrush());
    return all;
}

} // namespace

void TCategoryTree::DropAt(QPoint at) {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return;
    // A drop on the empty area finds no target, so the parent stays null and the category goes to
    // the top level.
    QTreeWidgetItem* target = itemAt(at);
    QTreeWidgetItem* parent = nullptr;
    if (target) {
        // The middle of an entry takes the category under it, its edges beside it.
        const QRect rect = visualItemRect(target);
        // With an entry at top 40 and height 20 the edge is 5: y from 45 to 54 drops into it,
        // anything above or below that beside it. Beside means under the same parent; the place
        // among the siblings is not passed on.
        const int edge = rect.height() / 4;
        const bool between = at.y() < rect.top() + edge || at.y() > rect.bottom() - edge;
        parent = between ? target->parent() : target;
    }
    // The receiver may rebuild the tree and delete both entries, so nothing may use them after
    // this.
    emit Dropped(selected.first(), parent);
}

void TCategoryTree::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // Not a move for the view: the dialog builds the tree again, and a move
    // would have the view remove the dragged entry as well.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The base class's dropEvent is not called, so the scrolling, the drag state and the drop
    // marker are cleared here. This has to happen before DropAt, whose signal can rebuild the
    // tree.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    DropAt(event->position().toPoint());
}

TFrmCategory::TFrmCategory(QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmCategory>()) {
    FUi->setupUi(this);
    SetDesignSize(size());

    FUi->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    TCategoryTree* tree = FUi->BoxCateg;
    // Entries at least 18 pixels high, taller where the font needs it.
    tree->setItemDelegate(new TCheckEntryDelegate(tree, 18));
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDropIndicatorShown(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setDefaultDropAction(Qt::CopyAction);
    connect(tree, &QTreeWidget::itemChanged, this, &TFrmCategory::EntryChanged);
    connect(tree, &TCategoryTree::Dropped, this, &TFrmCategory::EntryDropped);
    FMoveMenu = new QMenu(FUi->BtnMove);
    FUi->BtnMove->setMenu(FMoveMenu);
    // Filled at each opening, because the possible targets depend on the selection and on the
    // current list.
    connect(FMoveMenu, &QMenu::aboutToShow, this, &TFrmCategory::FillMoveMenu);
    connect(FUi->BtnAdd, &QPushButton::clicked, this, &TFrmCategory::BtnAddClick);
    connect(FUi->BtnAddSub, &QPushButton::clicked, this, &TFrmCategory::BtnAddSubClick);
    connect(FUi->BtnRen, &QPushButton::clicked, this, &TFrmCategory::BtnRenClick);
    connect(FUi->BtnDel, &QPushButton::clicked, this, &TFrmCategory::BtnDelClick);
    connect(FUi->BtnShowAll, &QPushButton::clicked, this, &TFrmCategory::BtnShowAllClick);
    connect(FUi->BtnHideAll, &QPushButton::clicked, this, &TFrmCategory::BtnHideAllClick);
    // Close, Enter and Esc all leave through the same door.
    connect(FUi->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    tree->setFocus();
}

TFrmCategory::~TFrmCategory() = default;

Ui::TFrmCategory& TFrmCategory::Controls() const {
    return *FUi;
}

void TFrmCategory::LoadCategories() {
    FUi->ChkShowUncateged->setChecked(Settings->ShowUncateged);
    // Emptied first, so that FillTree finds no earlier marks and takes each one from the
    // category's Shown.
    FUi->BoxCateg->clear();
    FillTree(-1, true);
}

// `select` is a position in CategoryList, or -1 to select nothing. The marks are read before
// clear() deletes the entries that hold them.
void TFrmCategory::FillTree(int select, bool loading) {
    TMarks marks = MarksOf(FUi->BoxCateg);
    FFilling = true;
    FUi->BoxCateg->clear();
    std::vector<QTreeWidgetItem*> entries;
    for (int i = 0; i < CategoryList->Count(); ++i) {
        const TCategoryItem* category = CategoryList->CategoryAt(i);
        auto* entry = new QTreeWidgetItem;
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                        Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        entry->setText(0, QString::fromStdString(category->Name));
        entry->setData(0, RoleCategory, QVariant::fromValue(reinterpret_cast<quintptr>(category)));
        // A category new since the last fill is checked: closing shows it.
        const auto mark = marks.find(category);
        entry->setData(0, RoleOwnMark,
                       mark != marks.end() ? mark->second
                       : loading           ? category->Shown
                                           : true);
        // entries[i] belongs to the category at position i, which lets the next loop find a
        // parent's entry by position.
        entries.push_back(entry);
    }
    // Linking is a second pass, so a parent's entry exists wherever the parent stands in the list.
    // The tree takes ownership of the entries here.
    for (int i = 0; i < CategoryList->Count(); ++i) {
        const int parent = CategoryTreeParent(*CategoryList, i);
        if (parent < 0)
            FUi->BoxCateg->addTopLevelItem(entries[static_cast<size_t>(i)]);
        else
            entries[static_cast<size_t>(parent)]->addChild(entries[static_cast<size_t>(i)]);
    }
    FUi->BoxCateg->expandAll();
    FFilling = false;
    // Has to wait until the entries are linked, since a parent's shown mark depends on its
    // children.
    UpdateCheckMarks();
    if (select >= 0 && select < CategoryList->Count()) {
        FUi->BoxCateg->setCurrentItem(entries[static_cast<size_t>(select)]);
        FUi->BoxCateg->scrollToItem(entries[static_cast<size_t>(select)]);
    }
}

void TFrmCategory::UpdateCheckMarks() {
    // The earlier value is put back at the end, so a call made from inside a guarded step does not
    // lift the guard too soon.
    const bool filling = FFilling;
    FFilling = true;
    const QBrush hiddenText = palette().brush(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < FUi->BoxCateg->topLevelItemCount(); ++i)
        ShowMarks(FUi->BoxCateg->topLevelItem(i), false, hiddenText);
    FFilling = filling;
}

void TFrmCategory::EntryChanged(QTreeWidgetItem* entry) {
    if (FFilling)
        return;
    // Take a ticked parent with an unticked child: the stored state is PartiallyChecked, and a
    // click makes Qt report Checked. Its own mark was set, so the click clears it and the box ends
    // up unticked.
    const auto before = static_cast<Qt::CheckState>(entry->data(0, RoleShownMark).toInt());
    const Qt::CheckState now = entry->checkState(0);
    if (now == before)
        return; // the text, not the mark
    // A click toggles the category's own mark; a partly checked box has it set.
    const bool own = before == Qt::PartiallyChecked ? false : now != Qt::Unchecked;
    const bool filling = FFilling;
    FFilling = true;
    entry->setData(0, RoleOwnMark, own);
    FFilling = filling;
    // One click can change the boxes above the entry and the greying below it, so the whole tree
    // is marked again.
    UpdateCheckMarks();
}

// The result is indexed by position in CategoryList, not by the order in the tree, because
// ApplyShownStates receives it together with that list.
std::vector<bool> TFrmCategory::CheckedEntries() const {
    std::vector<bool> checked(static_cast<size_t>(CategoryList->Count()), false);
    ForEachEntry(FUi->BoxCateg, [&checked](QTreeWidgetItem* entry) {
        const int position = CategoryList->IndexOf(CategoryOf(entry));
        if (position >= 0)
            checked[static_cast<size_t>(position)] = OwnMark(entry);
    });
    return checked;
}

QTreeWidgetItem* TFrmCategory::EntryOf(int position) const {
    if (position < 0 || position >= CategoryList->Count())
        return nullptr;
    const TCategoryItem* category = CategoryList->CategoryAt(position);
    // Searched by pointer, since the tree is walked parent by parent and its order can differ from
    // the list's.
    for (QTreeWidgetItemIterator it(FUi->BoxCateg); *it; ++it)
        if (CategoryOf(*it) == category)
            return *it;
    return nullptr;
}

// The "row" used by the handlers is a position in CategoryList, or -1 without a selection; it is
// not a row of the tree.
int TFrmCategory::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = FUi->BoxCateg->selectedItems();
    return selected.isEmpty() ? -1 : CategoryList->IndexOf(CategoryOf(selected.first()));
}

void TFrmCategory::AddCategory(int parentID, const std::string& caption) {
    std::vector<std::string> names;
    CategoryList->ListNames(names);
    std::string text;
    // The category is created after this check, so cancelling leaves nothing to free.
    if (!ShowInputDialog(caption, "Enter a name for the new category", text, CheckCategoryName,
                         &names))
        return;
    auto* category = new TCategoryItem;
    category->Name = text;
    category->ParentID = parentID;
    category->ID = NewCategoryID(*CategoryList, *ToDoList);
    category->Shown = false;  // the checked entry shows it when the dialog closes
    category->Uid = NewUid(); // not matched by its ID to one added elsewhere
    CategoryList->Add(category);
    // The new category is taken to stand last in the list, so Count() - 1 selects it.
    FillTree(CategoryList->Count() - 1);
}

void TFrmCategory::BtnAddClick() {
    AddCategory(-1, "Add a category");
}

void TFrmCategory::BtnAddSubClick() {
    const int row = SelectedRow();
    // The parent is named by its ID, not its position, as positions shift when categories are
    // deleted.
    if (row >= 0)
        AddCategory(CategoryList->CategoryAt(row)->ID, "Add a sub-category");
}

void TFrmCategory::BtnRenClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    TCategoryItem* category = CategoryList->CategoryAt(row);
    // Every name but its own, so it may keep it or change only its letter case.
    std::vector<std::string> names;
    CategoryList->ListNames(names);
    // Relies on ListNames giving one name per category in list order, so that `row` hits the
    // category's own name.
    names.erase(names.begin() + row);
    std::string text = category->Name;
    if (!ShowInputDialog("Rename a category", "Enter a new name for the category", text,
                         CheckCategoryName, &names))
        return;
    category->Name = text;
    // The category object stays the same, so a new text is enough and no rebuild is needed.
    // EntryChanged ignores the change because the mark is as before.
    if (QTreeWidgetItem* entry = EntryOf(row))
        entry->setText(0, QString::fromStdString(text));
}

void TFrmCategory::BtnDelClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (!MsgConfirm("Are you sure you want to delete the category \"%s\"?\r\n\r\nDeleting a "
                    "category will not delete the items in that category.",
                    {CategoryList->CategoryAt(row)->Name}, false))
        return;
    // Its entry goes before the category does, so no entry names a freed one;
    // the entries below it move up first, keeping their marks.
    QTreeWidgetItem* entry = EntryOf(row);
    QTreeWidgetItem* up = entry->parent();
    // takeChild detaches a child without deleting it, which also shortens the loop. Children left
    // in place would be deleted along with the entry, and their marks lost.
    while (entry->childCount() > 0) {
        QTreeWidgetItem* child = entry->takeChild(0);
        if (up)
            up->addChild(child);
        else
            FUi->BoxCateg->addTopLevelItem(child);
    }
    delete entry;
    // The changes to the tree above leave the list alone, so `row` still names the same category.
    DeleteCategoryAt(*CategoryList, row, *ToDoList);
    // The final structure comes from the list; the entries moved up above only served to carry
    // their marks into this call.
    FillTree(-1);
}

void TFrmCategory::FillMoveMenu() {
    FMoveMenu->clear();
    const int row = SelectedRow();
    if (row < 0)
        return;
    const auto addTarget = [this, row](const QString& text, int parentID) {
        QAction* action = FMoveMenu->addAction(text);
        // The present parent is listed but disabled, since moving there would change nothing.
        action->setEnabled(CategoryList->CategoryAt(row)->ParentID != parentID);
        connect(action, &QAction::triggered, this, [this, parentID] { MoveSelectedTo(parentID); });
    };
    addTarget("Top level", -1);
    FMoveMenu->addSeparator();
    // A category placed below its own descendant would form a loop with no way up to the top
    // level, so those targets are left out.
    for (int i = 0; i < CategoryList->Count(); ++i) {
        // Not itself, nor anything below it.
        if (!IsCategoryAtOrBelow(*CategoryList, i, row))
            addTarget(QString::fromStdString(CategoryEntryText(*CategoryList, i)),
                      CategoryList->CategoryAt(i)->ID);
    }
}

void TFrmCategory::MoveSelectedTo(int parentID) {
    const int row = SelectedRow();
    // A refused move leaves the tree as it is; after a successful one the category is selected
    // again.
    if (row >= 0 && MoveCategoryAt(*CategoryList, row, parentID))
        FillTree(row);
}

void TFrmCategory::EntryDropped(QTreeWidgetItem* moved, QTreeWidgetItem* parent) {
    // Both entries are turned into categories before FillTree, which deletes the entries.
    const int row = CategoryList->IndexOf(CategoryOf(moved));
    const TCategoryItem* target = CategoryOf(parent);
    if (row >= 0 && MoveCategoryAt(*CategoryList, row, target ? target->ID : -1))
        FillTree(row);
}

void TFrmCategory::CheckAll(bool checked) {
    // The guard keeps EntryChanged from handling each entry in turn; one pass afterwards brings
    // all boxes up to date.
    FFilling = true;
    ForEachEntry(FUi->BoxCateg,
                 [checked](QTreeWidgetItem* entry) { entry->setData(0, RoleOwnMark, checked); });
    FFilling = false;
    UpdateCheckMarks();
}

void TFrmCategory::BtnShowAllClick() {
    CheckAll(true);
}

void TFrmCategory::BtnHideAllClick() {
    CheckAll(false);
}

// Called by the base class before the dialog is shown and again after batches of events, so the
// handlers need not call it when the selection changes.
void TFrmCategory::UpdateControls() {
    const bool selected = SelectedRow() >= 0;
    FUi->BtnAddSub->setEnabled(selected);
    FUi->BtnRen->setEnabled(selected);
    FUi->BtnDel->setEnabled(selected);
    FUi->BtnMove->setEnabled(selected);
    const bool any = FUi->BoxCateg->topLevelItemCount() > 0;
    FUi->BtnShowAll->setEnabled(any);
    FUi->BtnHideAll->setEnabled(any);
}

bool SameCategoryName(const std::string& a, const std::string& b) {
    const QString first = QString::fromStdString(a);
    const QString second = QString::fromStdString(b);
    if (first.toCaseFolded() == second.toCaseFolded())
        return true;
    // Names that differ after case folding get a second comparison by the sorting rules of the
    // locale, which may treat further spellings as equal.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(first, second) == 0;
}

// Tells the user what is wrong before returning false. An unchanged name passes in a rename,
// because BtnRenClick leaves it out of `names`.
bool CheckCategoryName(const std::string& text, const std::vector<std::string>& names) {
    switch (FindCategoryNameProblem(text, names, SameCategoryName)) {
    case TCategoryNameProblem::Empty:
        MsgError("Please enter a category name.\r\n\r\nIf you do not wish to add a category now, "
                 "click the Cancel button instead.");
        return false;
    case TCategoryNameProblem::Duplicate:
        MsgError("A category with the name \"%s\" already exists.", {TrimText(text)});
        return false;
    case TCategoryNameProblem::None:
        break;
    }
    return true;
}

void ShowCategoryDialog(TCategoryIdSet& shownAgain) {
    // Taken before the dialog runs, as deleting and adding there change the list that
    // ApplyShownStates later compares with this set.
    const TCategoryIdSet shownAtOpen = ShownCategoryIDs(*CategoryList);
    // Additions, renames, moves and deletions reach the list at once, so leaving with Esc does not
    // undo them.
    TFrmCategory dialog;
    dialog.LoadCategories();
    // Closed with the button, Enter, Esc or the close box: the same.
    dialog.exec();
    // CheckedEntries goes by list position, so the list must not change between that call and its
    // use here.
    shownAgain = ApplyShownStates(*CategoryList, dialog.CheckedEntries(), shownAtOpen);
    // The dialog is merely hidden after exec, so its check box can still be read.
    Settings->ShowUncateged = dialog.Controls().ChkShowUncateged->isChecked();
}
