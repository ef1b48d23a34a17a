/*
 * Asks for one line of text and can refuse it through the caller's check. The text is trimmed both
 * for that check and for the result, so the caller receives just what the check approved.
 */
#include "forms/Form_Input.h"
#include "model/MessageFormat.h"
#include "ui_Form_Input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmInput::TFrmInput(QWidget* owner) : TModalForm(owner), FUi(std::make_unique<Ui::TFrmInput>()) {
    FUi->setupUi(this);
    SetDesignSize(size());
    connect(FUi->BitBtnOK, &QPushButton::clicked, this, &TFrmInput::BitBtnOKClick);
    connect(FUi->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    FUi->EdtInput->setFocus();
}

TFrmInput::~TFrmInput() = default;

Ui::TFrmInput& TFrmInput::Controls() const {
    return *FUi;
}

void TFrmInput::BitBtnOKClick() {
    // A refused text keeps the dialog open as the user left it.
    if (FCheck && !FCheck(TrimText(FUi->EdtInput->text().toStdString()), FNames))
        return;
    accept();
}

bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& text,
                     const TInputCheck& check, const std::vector<std::string>* names) {
    TFrmInput dialog;
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.Controls().EdtInputLabel->setText(QString::fromStdString(prompt));
    dialog.Controls().EdtInput->setText(QString::fromStdString(TrimText(text)));
    // The check and the names must be in place before exec(), because the OK handler reads them
    // while the dialog runs.
    dialog.FCheck = check;
    if (names)
        dialog.FNames = *names;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so cancelling leaves the caller's text as it was.
    text = TrimText(dialog.Controls().EdtInput->text().toStdString());
    return true;
}
