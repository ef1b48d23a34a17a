#pragma once

#include "forms/Class_ActionModalForm.h"

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TFrmAbout;
}

// The program's version and the maker's website and support addresses.
class TFrmAbout : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* owner = ActiveForm());
    ~TFrmAbout() override;

    QLabel* Image1 = nullptr;
    QLabel* LblVer = nullptr;
    QLabel* LblMaker = nullptr;
    QLabel* LblUrl = nullptr;
    QLabel* LblEmail = nullptr;
    QPushButton* BitBtnOk = nullptr;

    void LblUrlClick();
    void LblEmailClick();

protected:
    void UpdateControls() override {}

private:
    void FormCreate();
    std::unique_ptr<Ui::TFrmAbout> FUi;
};

// Opens the about box, or brings the open one to the front. `owner` defaults
// to the active window.
void ShowAboutBox(QWidget* owner = nullptr);
