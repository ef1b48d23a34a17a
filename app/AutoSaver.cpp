#include "app/AutoSaver.h"
#include "common/Common.h"

#include <QCoreApplication>
#include <QEvent>

TAutoSaver::TAutoSaver(int delayMs, QObject* parent) : QObject(parent) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(delayMs);
    connect(&FTimer, &QTimer::timeout, this, [] { SaveChangedDataFiles(); });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void TAutoSaver::Schedule() {
    if (!FTimer.isActive())
        FTimer.start();
}

bool TAutoSaver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->isWidgetType() || event->type() != QEvent::Move)
            Schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
