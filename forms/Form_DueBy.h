#pragma once

#include "forms/Class_ActionModalForm.h"

#include <QSpinBox>

#include <memory>

class TClock;

namespace Ui {
class TFrmDueBy;
}

// A spin edit that takes any text: its value is the typed whole number kept
// within the range, and a text that is no number counts as the minimum.
class TDueSpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    int DueDays() const { return value(); }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

// Asks for the number of days of the "Due by ..." filter.
class TFrmDueBy : public TActionModalForm {
    Q_OBJECT
public:
    explicit TFrmDueBy(const TClock& clock, QWidget* owner = ActiveForm());
    ~TFrmDueBy() override;

    // The Designer controls (ui_Form_DueBy.h), each named by its objectName.
    Ui::TFrmDueBy& Controls() const;

protected:
    void UpdateControls() override;

private:
    std::unique_ptr<Ui::TFrmDueBy> FUi;
    const TClock& FClock;
};

// True when confirmed; `days` is then the number entered.
bool ShowDueByDialog(int& days, const TClock& clock);
