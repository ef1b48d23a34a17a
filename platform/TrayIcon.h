#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QWidget;

// The notification-area icon: a hint, a left-click action, a menu, and
// balloon tips (information icon, shown for 10 seconds).
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    virtual void SetHint(const QString& hint) = 0;
    virtual void SetMenu(QMenu* menu) = 0;
    virtual void ShowIcon() = 0;
    // Title at most 63 characters, text at most 255; longer ones are cut.
    virtual void ShowBalloon(const QString& title, const QString& text) = 0;
    // Whether a tray is there to hold the icon right now.
    virtual bool Available() const = 0;
    std::function<void()> OnLeftClick;
};

class TQtTrayIcon : public QObject, public ITrayIcon {
    Q_OBJECT
public:
    explicit TQtTrayIcon(QObject* parent = nullptr);
    ~TQtTrayIcon() override;
    void SetHint(const QString& hint) override;
    void SetMenu(QMenu* menu) override;
    void ShowIcon() override;
    void ShowBalloon(const QString& title, const QString& text) override;
    bool Available() const override;

private:
    QSystemTrayIcon* Icon();
    QSystemTrayIcon* FIcon = nullptr;
    QString FHint;
    QMenu* FMenu = nullptr;
    QWidget* FPopup = nullptr; // our own balloon where no tray shows one
};
