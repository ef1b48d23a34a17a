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

    // The program's active window; right after another dialog closed, when
    // the window manager has not given any window the focus yet, the open
    // modal dialog or else the main window, so that a message box never
    // belongs to no window and ends up under a note kept on top. Null when
    // none of them is shown.
    static QWidget* ActiveForm();
    // The window that owns dialogs when no other one is active.
    static void SetMainForm(QWidget* form);
    QWidget* OwnerWindow() const { return FOwnerHandle; }

protected:
    void showEvent(QShowEvent* event) override;
    // Gives the keyboard focus back to the owner, which the window manager
    // may otherwise leave with its own window.
    void hideEvent(QHideEvent* event) override;
    // A dialog laid out by a layout is fixed at the layout's size when shown,
    // but never smaller than `size` (its size at design time).
    void SetDesignSize(const QSize& size) { FDesignSize = size; }
    // Fixes the dialog at its layout's size now; for a change of content
    // (a sample in a larger font) while it is shown.
    void FitToLayout();

private:
    void PlaceOnScreen();
    QSize FDesignSize;
    QPointer<QWidget> FOwnerHandle;
    bool FCentreOnScreen = false;
};
