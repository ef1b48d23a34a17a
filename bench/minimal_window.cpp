// The yardstick for start-up: the least a Qt program does to show one
// frameless 250 x 350 window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    window.resize(250, 350);
    window.move(450, 100);
    window.show();
    return app.exec();
}
