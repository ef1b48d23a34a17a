#pragma once

#include "forms/Class_ModalForm.h"

#include <QTimer>

// A dialog whose UpdateControls runs each time the event loop has worked off a
// batch of events while the dialog is visible and enabled, so enabled states
// and derived labels follow what the user types. It does not run while a
// dialog that this one owns is open over it.
class TActionModalForm : public TModalForm {
    Q_OBJECT
public:
    explicit TActionModalForm(QWidget* owner = ActiveForm());
    ~TActionModalForm() override;

    // True when a modal dialog owned (directly or further down) by this one is shown.
    bool HasModalDialogOpen() const;

protected:
    virtual void UpdateControls() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Idle();
    QTimer FIdle;
};
