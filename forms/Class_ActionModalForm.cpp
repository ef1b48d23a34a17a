#include "forms/Class_ActionModalForm.h"

#include <QApplication>
#include <QEvent>

TActionModalForm::TActionModalForm(QWidget* owner) : TModalForm(owner) {
    // A zero-time timer fires once the events queued now have been handled;
    // every event that could change what the controls show re-arms it.
    FIdle.setSingleShot(true);
    FIdle.setInterval(0);
    connect(&FIdle, &QTimer::timeout, this, &TActionModalForm::Idle);
    qApp->installEventFilter(this);
}

TActionModalForm::~TActionModalForm() {
    qApp->removeEventFilter(this);
}

bool TActionModalForm::HasModalDialogOpen() const {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || !window->isVisible() || !window->isModal())
            continue;
        for (QWidget* up = window->parentWidget(); up; up = up->parentWidget())
            if (up == this)
                return true;
    }
    return false;
}

bool TActionModalForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Timer:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
    case QEvent::DeferredDelete:
        break;
    default:
        if (isVisible() && !FIdle.isActive())
            FIdle.start();
    }
    return TModalForm::eventFilter(watched, event);
}

void TActionModalForm::showEvent(QShowEvent* event) {
    // The first drawing already shows the derived states.
    UpdateControls();
    TModalForm::showEvent(event);
}

void TActionModalForm::Idle() {
    if (isVisible() && isEnabled() && !HasModalDialogOpen())
        UpdateControls();
}
