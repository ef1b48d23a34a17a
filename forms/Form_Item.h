#pragma once

#include "data/Class_ToDoList.h"
#include "data/DateTime.h"
#include "forms/Class_ActionModalForm.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimeEdit;

namespace Ui {
class TFrmItem;
}

// Edits one to-do item; the caller adds it to a list and shows it.
class TFrmItem : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmItem(QWidget* owner = ActiveForm());
    ~TFrmItem() override;

    // `now` fills the pickers of an item without a usable deadline.
    void LoadItem(const TToDoItem& item, double now);
    // Everything but Edited, which is the caller's "now".
    void StoreItem(TToDoItem& item) const;

    void BitBtnOKClick();
    void BitBtnHelpClick();
    void LblResetCategClick();
    // Returns true when the key was consumed.
    bool FormKeyDown(int key);

    QLabel* LblEdtTitleLabel = nullptr;
    QLineEdit* LblEdtTitle = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* CmbCateg = nullptr;
    QLabel* LblResetCateg = nullptr;
    QCheckBox* ChkDeadline = nullptr;
    QDateEdit* DatePicker = nullptr;
    QTimeEdit* TimePicker = nullptr;
    QCheckBox* ChkAlwaysHighlight = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* LblProgress = nullptr;
    QSlider* TrackProgress = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblPriority = nullptr;
    QSlider* TrackPriority = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtn2 = nullptr;

protected:
    void UpdateControls() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFrmItem> FUi;
};

// Loads `item` into a new editor captioned `caption` and, when the user
// confirms, stores the controls back into it with Edited = clock's now.
// Returns whether the user confirmed; on cancel `item` is untouched.
bool ShowItemDialog(TToDoItem& item, const std::string& caption,
                    const TClock& clock = SystemClock());
