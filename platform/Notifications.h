#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusServiceWatcher;

struct TNotification {
    unsigned ReplacesId = 0; // the notification this one takes the place of; 0 none
    QString Summary;
    QString Body; // plain text
    bool Critical = false;
    // Pairs of key and label; the key "default" is the click on the notification.
    QStringList Actions;
};

// Desktop notifications (org.freedesktop.Notifications on the session bus).
// Only the notifications made here are reported back.
class IDesktopNotifications {
public:
    virtual ~IDesktopNotifications() = default;
    // Whether a notification server is there (owns the name, or can be started
    // for it by the bus).
    virtual bool Available() = 0;
    // The notification's id, 0 when the server did not take it. Its actions
    // are left out when the server shows none.
    virtual unsigned Notify(const TNotification& notification) = 0;
    virtual void Close(unsigned id) = 0;
    std::function<void(unsigned id, const QString& action)> OnAction;
    std::function<void(unsigned id)> OnClosed;
};

class TDBusNotifications : public QObject, public IDesktopNotifications {
    Q_OBJECT
public:
    // `appName` and `iconName` as the desktop entry gives them.
    TDBusNotifications(QString appName, QString iconName, QObject* parent = nullptr);
    bool Available() override;
    unsigned Notify(const TNotification& notification) override;
    void Close(unsigned id) override;

private slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    void ReadCapabilities();
    QString FAppName;
    QString FIconName;
    QDBusServiceWatcher* FWatcher = nullptr;
    bool FCapabilitiesRead = false;
    bool FActions = false;
    bool FMarkup = false;
    QSet<uint> FOwn; // the ids we were given and that are not closed yet
};
