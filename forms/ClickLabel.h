#pragma once

#include <QLabel>
#include <QMouseEvent>

// A label that takes the pointer for the image below it: press, click,
// enter and leave, as the title-strip and scroll buttons need.
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit TClickLabel(QWidget* parent = nullptr) : QLabel(parent) {
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }

signals:
    void Pressed(QMouseEvent* event);
    void Released(QMouseEvent* event);
    void Clicked();
    void Entered();
    void Left();

protected:
    void mousePressEvent(QMouseEvent* event) override {
        FPressedInside = event->button() == Qt::LeftButton;
        emit Pressed(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        emit Released(event);
        if (FPressedInside && event->button() == Qt::LeftButton && rect().contains(event->pos()))
            emit Clicked();
        FPressedInside = false;
    }
    void enterEvent(QEnterEvent*) override { emit Entered(); }
    void leaveEvent(QEvent*) override { emit Left(); }

private:
    bool FPressedInside = false;
};
