#pragma once

#include "forms/Class_ActionModalForm.h"

#include <memory>

namespace Ui {
class TFrmTour;
}

// Five pages that introduce the list window, stepped through with Next and
// Previous. Closing before the last page has been reached asks first.
class TFrmTour : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmTour(QWidget* owner = ActiveForm());
    ~TFrmTour() override;

    // The Designer controls (ui_Form_Tour.h), each named by its objectName.
    Ui::TFrmTour& Controls() const;

    // Whether the last page has been reached with Next.
    bool FFinished = false;

    void BitBtnNextClick();
    void BitBtnPrevClick();
    // Whether the tour may close now; asks while it is unfinished.
    bool FormClose();

    // Every close passes here (Finish, the close box, the window-close key).
    void done(int result) override;

protected:
    void UpdateControls() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    std::unique_ptr<Ui::TFrmTour> FUi;
};

// Opens the tour, or brings the open one to the front. `owner` defaults to
// the active window.
void ShowTour(QWidget* owner = nullptr);
