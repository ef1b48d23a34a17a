#pragma once

#include "forms/Class_ModalForm.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TFrmInput;
}

// Decides whether the trimmed text may close the dialog; tells the user why
// not itself. `names` is the dialog's own copy of the caller's names.
using TInputCheck =
    std::function<bool(const std::string& text, const std::vector<std::string>& names)>;

// Asks for one line of text.
class TFrmInput : public TModalForm {
    Q_OBJECT
public:
    explicit TFrmInput(QWidget* owner = ActiveForm());
    ~TFrmInput() override;

    // The Designer controls (ui_Form_Input.h), each named by its objectName.
    Ui::TFrmInput& Controls() const;

    TInputCheck FCheck;
    std::vector<std::string> FNames;

    void BitBtnOKClick();

private:
    std::unique_ptr<Ui::TFrmInput> FUi;
};

// Shows the dialog with `text` (trimmed) in the edit box. On OK, `text` is the
// box's text trimmed and the result is true; otherwise `text` is unchanged.
// `names`, when given, is copied before the dialog opens.
bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& text,
                     const TInputCheck& check = nullptr,
                     const std::vector<std::string>* names = nullptr);
