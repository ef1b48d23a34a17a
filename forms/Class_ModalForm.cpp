#include "forms/Class_ModalForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>

QRect CentredDialogBounds(const QRect& owner, const QSize& dialog, const QRect& screen) {
    int left = owner.x() + (owner.width() - dialog.width()) / 2;
    int top = owner.y() + (owner.height() - dialog.height()) / 2;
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

QWidget* TModalForm::ActiveForm() {
    return QApplication::activeWindow();
}

TModalForm::TModalForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FOwnerHandle(owner), FCentreOnScreen(owner == nullptr) {
    // Window-modal blocks the owner and the windows above it in its chain,
    // nothing else: the help viewer and other windows stay usable.
    setWindowModality(Qt::WindowModal);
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
    QWidget* active = QApplication::activeWindow();
    if (!active || active == this)
        return;
    move(CentredDialogBounds(active->frameGeometry(), outer, screen).topLeft());
}

void TModalForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (layout()) {
            layout()->activate();
            setFixedSize(layout()->sizeHint().expandedTo(FDesignSize));
        }
        PlaceOnScreen();
    }
    QDialog::showEvent(event);
}
