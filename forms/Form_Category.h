#pragma once

#include "forms/Class_ActionModalForm.h"
#include "model/CategoryRules.h"

#include <memory>
#include <string>
#include <vector>

class QListWidgetItem;

namespace Ui {
class TFrmCategory;
}

// Adds, renames and deletes categories (at once, in CategoryList and the
// items) and edits which are shown (taken over when the dialog closes).
class TFrmCategory : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmCategory(QWidget* owner = ActiveForm());
    ~TFrmCategory() override;

    // The Designer controls (ui_Form_Category.h), each named by its objectName.
    Ui::TFrmCategory& Controls() const;

    // Entry i is CategoryList's category i, checked when it is shown; the
    // check box takes ShowUncateged.
    void LoadCategories();
    // The entries' check marks, entry i for category i.
    std::vector<bool> CheckedEntries() const;

    void BtnAddClick();
    void BtnRenClick();
    void BtnDelClick();
    void BtnShowAllClick();
    void BtnHideAllClick();

protected:
    void UpdateControls() override;

private:
    // The selected entry's row, or -1.
    int SelectedRow() const;
    QListWidgetItem* AppendEntry(bool checked);
    // Entry texts show each category's place among its parents, which a
    // rename or a deletion can change for other entries too.
    void UpdateEntryTexts();
    void CheckAll(bool checked);
    std::unique_ptr<Ui::TFrmCategory> FUi;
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
