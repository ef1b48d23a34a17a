/*
 * Makes a label work like a button: a left press and release inside it, or Space, emits one
 * signal. A flag carries the press over to the release, and a focus frame is painted over the
 * label's own drawing.
 */
#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// A label that opens a chooser: a click, or Space while it has the focus, so
// that the swatches and font previews are reachable from the keyboard too.
class TChooserLabel : public QLabel {
    Q_OBJECT
public:
    explicit TChooserLabel(QWidget* parent = nullptr) : QLabel(parent) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Pressing another button clears the flag, so a right press during a left one cancels the
        // click.
        FPressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
        // Reset before the signal goes out, since a slot may open a dialog and return much later.
        FPressed = false;
        event->accept();
        if (click)
            emit Clicked();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Auto-repeat is passed on to QLabel, so holding Space down opens one chooser, not a
        // series.
        if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
            event->accept();
            emit Clicked();
            return;
        }
        QLabel::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }

private:
    bool FPressed = false;
};
