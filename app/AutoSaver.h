#pragma once

#include <QObject>
#include <QTimer>

// Saves the data files a few seconds after the user may have changed them, so
// a crash or a killed session loses at most those seconds. Any input the user
// gives, and every explicit Schedule(), arms one timer; when it fires, only
// files whose content changed are written.
class TAutoSaver : public QObject {
    Q_OBJECT
public:
    explicit TAutoSaver(int delayMs = 2000, QObject* parent = nullptr);
    void Schedule();
    bool Pending() const { return FTimer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTimer FTimer;
};
