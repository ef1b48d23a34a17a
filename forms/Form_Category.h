#pragma once

#include "forms/Class_ActionModalForm.h"
#include "model/CategoryRules.h"

#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace Ui {
class TFrmCategory;
}

// The manager's tree. A category dragged onto another goes under it, one
// dropped between two goes beside them; the dialog makes the move.
class TCategoryTree : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

    // The drop of the selected entry at `at`, a point of the viewport.
    void DropAt(QPoint at);

signals:
    // `parent` is null for the top level.
    void Dropped(QTreeWidgetItem* moved, QTreeWidgetItem* parent);

protected:
    void dropEvent(QDropEvent* event) override;
};

// Adds, renames and deletes categories (at once, in CategoryList and the
// items) and edits which are shown (taken over when the dialog closes).
class TFrmCategory : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmCategory(QWidget* owner = ActiveForm());
    ~TFrmCategory() override;

    // The Designer controls (ui_Form_Category.h), each named by its objectName.
    Ui::TFrmCategory& Controls() const;

    // One entry for each of CategoryList's categories, under its parent,
    // checked when it is shown; the check box takes ShowUncateged.
    void LoadCategories();
    // The categories' own check marks, entry i for category i. An entry shows
    // partly checked when it is checked and something below it is not.
    std::vector<bool> CheckedEntries() const;
    // The entry of the category at `position` of CategoryList, or null.
    QTreeWidgetItem* EntryOf(int position) const;

    void BtnAddClick();
    void BtnAddSubClick();
    void BtnRenClick();
    void BtnDelClick();
    void BtnShowAllClick();
    void BtnHideAllClick();
    // The entries of "Move to ...": the top level and every category the
    // selected one may go under.
    void FillMoveMenu();
    // Puts the selected category under the category `parentID` (-1: the top).
    void MoveSelectedTo(int parentID);

protected:
    void UpdateControls() override;

private:
    // The selected entry's position in CategoryList, or -1.
    int SelectedRow() const;
    void AddCategory(int parentID, const std::string& caption);
    // Builds the tree again from CategoryList, keeping the check marks the
    // entries have now, and selects the category at `select` (-1: none).
    // `loading`: the first fill, with the categories' shown states; after
    // it, a category without an entry yet is new, and checked.
    void FillTree(int select, bool loading = false);
    void EntryChanged(QTreeWidgetItem* entry);
    void EntryDropped(QTreeWidgetItem* moved, QTreeWidgetItem* parent);
    // Shows each entry's own mark, or partly checked, from the marks below it.
    void UpdateCheckMarks();
    void CheckAll(bool checked);
    std::unique_ptr<Ui::TFrmCategory> FUi;
    QMenu* FMoveMenu = nullptr;
    bool FFilling = false;
};

// Whether two category names are the same to the user: the locale's
// comparison, letter case aside.
bool SameCategoryName(const std::string& a, const std::string& b);

// The name check of adding and renaming: refuses, with a message, an empty
// name and one that `names` holds already.
bool CheckCategoryName(const std::string& text, const std::vector<std::string>& names);

// Runs the category manager. `shownAgain` gets the identifiers of the
// categories that were hidden when it opened (or were added in it) and are
// shown when it closes, however it is closed.
void ShowCategoryDialog(TCategoryIdSet& shownAgain);
