#include "forms/Form_Category.h"
#include "common/Common.h"
#include "forms/Form_Input.h"
#include "forms/Form_Msg.h"
#include "ui_Form_Category.h"

#include <QCheckBox>
#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Entries at least 18 pixels high, taller where the font needs it.
class TEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 18));
        return size;
    }
};

} // namespace

TFrmCategory::TFrmCategory(QWidget* owner)
    : TActionModalForm(owner), FUi(std::make_unique<Ui::TFrmCategory>()) {
    FUi->setupUi(this);
    SetDesignSize(size());

    FUi->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    FUi->BoxCateg->setItemDelegate(new TEntryDelegate(FUi->BoxCateg));
    connect(FUi->BtnAdd, &QPushButton::clicked, this, &TFrmCategory::BtnAddClick);
    connect(FUi->BtnRen, &QPushButton::clicked, this, &TFrmCategory::BtnRenClick);
    connect(FUi->BtnDel, &QPushButton::clicked, this, &TFrmCategory::BtnDelClick);
    connect(FUi->BtnShowAll, &QPushButton::clicked, this, &TFrmCategory::BtnShowAllClick);
    connect(FUi->BtnHideAll, &QPushButton::clicked, this, &TFrmCategory::BtnHideAllClick);
    // Close, Enter and Esc all leave through the same door.
    connect(FUi->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    FUi->BoxCateg->setFocus();
}

TFrmCategory::~TFrmCategory() = default;

Ui::TFrmCategory& TFrmCategory::Controls() const {
    return *FUi;
}

void TFrmCategory::LoadCategories() {
    FUi->ChkShowUncateged->setChecked(Settings->ShowUncateged);
    FUi->BoxCateg->clear();
    for (int i = 0; i < CategoryList->Count(); ++i)
        AppendEntry(CategoryList->CategoryAt(i)->Shown);
    UpdateEntryTexts();
}

std::vector<bool> TFrmCategory::CheckedEntries() const {
    std::vector<bool> checked;
    checked.reserve(static_cast<size_t>(FUi->BoxCateg->count()));
    for (int i = 0; i < FUi->BoxCateg->count(); ++i)
        checked.push_back(FUi->BoxCateg->item(i)->checkState() == Qt::Checked);
    return checked;
}

QListWidgetItem* TFrmCategory::AppendEntry(bool checked) {
    auto* entry = new QListWidgetItem(FUi->BoxCateg);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return entry;
}

void TFrmCategory::UpdateEntryTexts() {
    const int count = std::min(FUi->BoxCateg->count(), CategoryList->Count());
    for (int i = 0; i < count; ++i)
        FUi->BoxCateg->item(i)->setText(
            QString::fromStdString(CategoryEntryText(*CategoryList, i)));
}

int TFrmCategory::SelectedRow() const {
    const QList<QListWidgetItem*> selected = FUi->BoxCateg->selectedItems();
    const int row = selected.isEmpty() ? -1 : FUi->BoxCateg->row(selected.first());
    return row < CategoryList->Count() ? row : -1;
}

void TFrmCategory::BtnAddClick() {
    std::vector<std::string> names;
    CategoryList->ListNames(names);
    std::string text;
    if (!ShowInputDialog("Add a category", "Enter a name for the new category", text,
                         CheckCategoryName, &names))
        return;
    auto* category = new TCategoryItem;
    category->Name = text;
    category->ParentID = -1;
    category->ID = NewCategoryID(*CategoryList, *ToDoList);
    category->Shown = false; // the checked entry shows it when the dialog closes
    CategoryList->Add(category);
    QListWidgetItem* entry = AppendEntry(true);
    entry->setText(
        QString::fromStdString(CategoryEntryText(*CategoryList, FUi->BoxCateg->row(entry))));
    FUi->BoxCateg->scrollToItem(entry);
}

void TFrmCategory::BtnRenClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    TCategoryItem* category = CategoryList->CategoryAt(row);
    // Every name but its own, so it may keep it or change only its letter case.
    std::vector<std::string> names;
    CategoryList->ListNames(names);
    names.erase(names.begin() + row);
    std::string text = category->Name;
    if (!ShowInputDialog("Rename a category", "Enter a new name for the category", text,
                         CheckCategoryName, &names))
        return;
    category->Name = text;
    UpdateEntryTexts();
}

void TFrmCategory::BtnDelClick() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (!MsgConfirm("Are you sure you want to delete the category \"%s\"?\r\n\r\nDeleting a "
                    "category will not delete the items in that category.",
                    {CategoryList->CategoryAt(row)->Name}, false))
        return;
    DeleteCategoryAt(*CategoryList, row, *ToDoList);
    delete FUi->BoxCateg->takeItem(row);
    UpdateEntryTexts();
}

void TFrmCategory::CheckAll(bool checked) {
    for (int i = 0; i < FUi->BoxCateg->count(); ++i)
        FUi->BoxCateg->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFrmCategory::BtnShowAllClick() {
    CheckAll(true);
}

void TFrmCategory::BtnHideAllClick() {
    CheckAll(false);
}

void TFrmCategory::UpdateControls() {
    const bool selected = SelectedRow() >= 0;
    FUi->BtnRen->setEnabled(selected);
    FUi->BtnDel->setEnabled(selected);
    const bool any = FUi->BoxCateg->count() > 0;
    FUi->BtnShowAll->setEnabled(any);
    FUi->BtnHideAll->setEnabled(any);
}

bool SameCategoryName(const std::string& a, const std::string& b) {
    const QString first = QString::fromStdString(a);
    const QString second = QString::fromStdString(b);
    if (first.toCaseFolded() == second.toCaseFolded())
        return true;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator.compare(first, second) == 0;
}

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
    TFrmCategory dialog;
    dialog.LoadCategories();
    // Closed with the button, Enter, Esc or the close box: the same.
    dialog.exec();
    shownAgain = ApplyShownStates(*CategoryList, dialog.CheckedEntries());
    Settings->ShowUncateged = dialog.Controls().ChkShowUncateged->isChecked();
}
