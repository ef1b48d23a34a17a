#pragma once

#include "forms/Class_ActionModalForm.h"

#include <memory>

namespace Ui {
class TFrmAbout;
}

// The program's version and the maker's website and support addresses.
class TFrmAbout : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget* owner = ActiveForm());
    ~TFrmAbout() override;

    // The Designer controls (ui_Form_About.h), each named by its objectName.
    Ui::TFrmAbout& Controls() const;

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
