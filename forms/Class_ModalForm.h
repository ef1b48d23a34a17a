#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>

// Where a dialog goes over its owner: centred on the owner's outer bounds
// (halves rounded toward zero), then kept inside `screen` (the primary
// screen's full area), right and bottom edges first, so that a dialog larger
// than the screen sits at its top-left corner.
QRect CentredDialogBounds(const QRect& owner, const QSize& dialog, const QRect& screen);

// The base of every dialog: owned by the window that is active when it is
// made, shown over it, and blocking only that window (and the windows that
// were blocked already). With no active window it is centred on the screen
// and blocks nothing else.
class TModalForm : public QDialog {
    Q_OBJECT
public:
    explicit TModalForm(QWidget* owner = ActiveForm());

    // The program's active window, or null.
    static QWidget* ActiveForm();
    QWidget* OwnerWindow() const { return FOwnerHandle; }

protected:
    void showEvent(QShowEvent* event) override;
    // A dialog laid out by a layout is fixed at the layout's size when shown,
    // but never smaller than `size` (its size at design time).
    void SetDesignSize(const QSize& size) { FDesignSize = size; }

private:
    void PlaceOnScreen();
    QSize FDesignSize;
    QPointer<QWidget> FOwnerHandle;
    bool FCentreOnScreen = false;
};
