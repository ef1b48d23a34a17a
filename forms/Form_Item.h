#pragma once

#include "data/Class_ToDoList.h"
#include "data/DateTime.h"
#include "forms/Class_ActionModalForm.h"

#include <memory>
#include <string>

namespace Ui {
class TFrmItem;
}

// Edits one to-do item; the caller adds it to a list and shows it.
class TFrmItem : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmItem(QWidget* owner = ActiveForm());
    ~TFrmItem() override;

    // The Designer controls (ui_Form_Item.h), each named by its objectName.
    Ui::TFrmItem& Controls() const;

    // `now` fills the pickers of an item without a usable deadline.
    void LoadItem(const TToDoItem& item, double now);
    // Everything but Edited, which is the caller's "now".
    void StoreItem(TToDoItem& item) const;

    void BitBtnOKClick();
    void BitBtnHelpClick();
    void LblResetCategClick();
    // Returns true when the key was consumed.
    bool FormKeyDown(int key);

protected:
    void UpdateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rule the repeat controls stand for; `kept` when "Repeats (custom)"
    // or unchanged, so a rule is never rewritten by an edit that left it.
    std::string RepeatRuleOfControls() const;
    void LoadRepeat(const TToDoItem& item);
    void ShowRepeatWeekday();
    void LoadReminder(const TToDoItem& item);

    std::unique_ptr<Ui::TFrmItem> FUi;
    std::string FLoadedRec;   // the rule as the item held it
    std::string FLoadedShown; // what the controls made of it at load
    int FLoadedRem = TToDoItem::RemDefault;
    int FShownRem = 0; // what CmbRemind showed at load
};

// Loads `item` into a new editor captioned `caption` and, when the user
// confirms, stores the controls back into it with Edited = clock's now.
// Returns whether the user confirmed; on cancel `item` is untouched.
bool ShowItemDialog(TToDoItem& item, const std::string& caption,
                    const TClock& clock = SystemClock());
