/*
 * Gives dialogs their owner, place, size and focus handling. The constructor records the owner;
 * each showing by the program first fixes the size from the layout and then places the window, and
 * each hiding hands the focus back to the owner. Owner and main window are held in guarded
 * pointers, which turn null when the window is destroyed.
 */
#include "forms/Class_ModalForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

QRect CentredDialogBounds(const QRect& owner, const QSize& dialog, const QRect& screen) {
    int left = owner.x() + (owner.width() - dialog.width()) / 2;
    int top = owner.y() + (owner.height() - dialog.height()) / 2;
    // For example, a dialog 400 wide over an owner at x 1800, 200 wide, starts at 1700; on a
    // screen 1920 wide it would end at 2100, so it moves to 1520.
    if (left + dialog.width() > screen.x() + screen.width())
        left = screen.x() + screen.width() - dialog.width();
    if (top + dialog.height() > screen.y() + screen.height())
        top = screen.y() + screen.height() - dialog.height();
    if (left < screen.x())
        left = screen.x();
    if (top < screen.y())
        top = screen.y();
    return QRect(QPoint(left, top), dialog);
}

namespace {
QPointer<QWidget> MainForm;
}

void TModalForm::SetMainForm(QWidget* form) {
    MainForm = form;
}

QWidget* TModalForm::ActiveForm() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return MainForm && MainForm->isVisible() ? MainForm.data() : nullptr;
}

TModalForm::TModalForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FOwnerHandle(owner), FCentreOnScreen(owner == nullptr) {
    // Window-modal blocks the owner and the windows above it in its chain,
    // nothing else: the help viewer and other windows stay usable.
    setWindowModality(Qt::WindowModal);
    // Closing merely hides the dialog, so it may live on the stack and its controls can still be
    // read after exec.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TModalForm::PlaceOnScreen() {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect screen = primary->geometry();
    const QSize outer = frameGeometry().size();
    if (FCentreOnScreen) {
        move(screen.x() + (screen.width() - outer.width()) / 2,
             screen.y() + (screen.height() - outer.height()) / 2);
        return;
    }
    // An owner destroyed since the constructor ran leaves the handle null; the active window then
    // stands in.
    QWidget* over = FOwnerHandle ? FOwnerHandle->window() : QApplication::activeWindow();
    if (!over || over == this)
        return;
    move(CentredDialogBounds(over->frameGeometry(), outer, screen).topLeft());
}

void TModalForm::FitToLayout() {
    if (!layout())
        return;
    // The size hints inside are cached until their own layouts run: all of
    // them are taken anew.
    for (QWidget* inner : findChildren<QWidget*>()) {
        if (inner->layout())
            inner->layout()->invalidate();
        inner->updateGeometry();
    }
    layout()->invalidate();
    layout()->activate();
    // The larger value counts for each direction: a layout of 300 x 200 and a design size of 320 x
    // 180 give 320 x 200.
    setFixedSize(layout()->sizeHint().expandedTo(FDesignSize));
}

void TModalForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising, and must not move the
    // focus.
    if (event->spontaneous() || !FOwnerHandle)
        return;
    QWidget* owner = FOwnerHandle->window();
    if (!owner->isVisible())
        return;
    owner->activateWindow();
    // The owner's own focus widget (the note's current item) gets it back.
    if (QWidget* focus = owner->focusWidget())
        focus->setFocus(Qt::OtherFocusReason);
    else
        owner->setFocus(Qt::OtherFocusReason);
}

void TModalForm::showEvent(QShowEvent* event) {
    // Fitting comes first because placing uses the final size. A spontaneous show, such as a
    // restore, leaves the dialog where the user put it.
    if (!event->spontaneous()) {
        FitToLayout();
        PlaceOnScreen();
    }
    QDialog::showEvent(event);
}
