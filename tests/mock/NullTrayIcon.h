#pragma once

// Stand-ins for the desktop in tests: they record what they are asked and
// answer as the test tells them.

#include "platform/TrayIcon.h"

#include <QString>

// For tests: records what the program asked of the tray.
class TNullTrayIcon : public ITrayIcon {
public:
    void SetHint(const QString& hint) override { Hint = hint; }
    void SetMenu(QMenu* menu) override { Menu = menu; }
    void ShowIcon() override { Shown = true; }
    void ShowBalloon(const QString& title, const QString& text) override {
        BalloonTitle = title;
        BalloonText = text;
        ++Balloons;
    }
    bool Available() const override { return IsAvailable; }
    QString Hint, BalloonTitle, BalloonText;
    QMenu* Menu = nullptr;
    bool Shown = false;
    bool IsAvailable = true;
    int Balloons = 0;
};
