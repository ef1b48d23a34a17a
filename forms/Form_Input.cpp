#include "forms/Form_Input.h"
#include "model/MessageFormat.h"
#include "ui_Form_Input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmInput::TFrmInput(QWidget* owner) : TModalForm(owner), FUi(std::make_unique<Ui::TFrmInput>()) {
    FUi->setupUi(this);
    SetDesignSize(size());
    EdtInputLabel = FUi->EdtInputLabel;
    EdtInput = FUi->EdtInput;
    BitBtnOK = FUi->BitBtnOK;
    BitBtn2 = FUi->BitBtn2;
    connect(BitBtnOK, &QPushButton::clicked, this, &TFrmInput::BitBtnOKClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    EdtInput->setFocus();
}

TFrmInput::~TFrmInput() = default;

void TFrmInput::BitBtnOKClick() {
    // A refused text keeps the dialog open as the user left it.
    if (FCheck && !FCheck(TrimText(EdtInput->text().toStdString()), FNames))
        return;
    accept();
}

bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& text,
                     const TInputCheck& check, const std::vector<std::string>* names) {
    TFrmInput dialog;
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.EdtInputLabel->setText(QString::fromStdString(prompt));
    dialog.EdtInput->setText(QString::fromStdString(TrimText(text)));
    dialog.FCheck = check;
    if (names)
        dialog.FNames = *names;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = TrimText(dialog.EdtInput->text().toStdString());
    return true;
}
