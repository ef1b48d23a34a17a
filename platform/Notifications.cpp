/*
 * Talks to the desktop's notification server over the session bus. Notify first makes sure the
 * server's capabilities are known, shapes the message to fit them and records the returned id in
 * FOwn; the server's signals come back through two slots, which pass on only ids found in that
 * set. When the server changes, the watcher drops both the ids and the cached capabilities, so the
 * next Notify asks again.
 */
#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer in this time is taken as gone.
constexpr int CallTimeoutMs = 3000;

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

TDBusNotifications::TDBusNotifications(QString appName, QString iconName, QObject* parent)
    : QObject(parent), FAppName(std::move(appName)), FIconName(std::move(iconName)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Signals come from the server's unique name, which may change.
    bus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    bus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
    // Another server may show other capabilities, and knows none of our ids.
    FWatcher =
        new QDBusServiceWatcher(Service, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] {
        FCapabilitiesRead = false;
        FOwn.clear();
    });
}

bool TDBusNotifications::Available() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(Service).value())
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(Service);
}

void TDBusNotifications::ReadCapabilities() {
    if (FCapabilitiesRead)
        return;
    const QDBusReply<QStringList> reply = QDBusConnection::sessionBus().call(
        Call(QStringLiteral("GetCapabilities")), QDBus::Block, CallTimeoutMs);
    FActions = reply.isValid() && reply.value().contains(QStringLiteral("actions"));
    FMarkup = reply.isValid() && reply.value().contains(QStringLiteral("body-markup"));
    // A failed or timed-out call leaves this false, so notifications go out without actions for
    // now and the next Notify asks again.
    FCapabilitiesRead = reply.isValid();
}

unsigned TDBusNotifications::Notify(const TNotification& notification) {
    ReadCapabilities();
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tickwell"));
    // The hint must travel as a D-Bus byte, hence the uchar; a plain int would be sent as another
    // type.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(static_cast<uchar>(notification.Critical ? 2 : 1)));
    QDBusMessage call = Call(QStringLiteral("Notify"));
    // A server that reads markup would take a "<" of a title as a tag.
    const QString body = FMarkup ? notification.Body.toHtmlEscaped() : notification.Body;
    // The order and the exact integer types form the method's D-Bus signature, so the casts
    // matter; the closing -1 leaves the display time to the server.
    call << FAppName << static_cast<uint>(notification.ReplacesId) << FIconName
         << notification.Summary << body << (FActions ? notification.Actions : QStringList())
         << hints << static_cast<int>(-1);
    const QDBusReply<uint> reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, CallTimeoutMs);
    if (!reply.isValid() || reply.value() == 0)
        return 0;
    // Removing comes before inserting because a replacement can keep its id: with 7 replacing 7,
    // the reverse order would leave 7 out of FOwn and its signals would be ignored.
    FOwn.remove(notification.ReplacesId);
    FOwn.insert(reply.value());
    return reply.value();
}

void TDBusNotifications::Close(unsigned id) {
    if (!FOwn.contains(id))
        return;
    QDBusMessage call = Call(QStringLiteral("CloseNotification"));
    call << static_cast<uint>(id);
    // This does not wait for an answer, and the id stays in FOwn so that the server's
    // NotificationClosed signal still reaches OnClosed.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

void TDBusNotifications::ActionInvoked(uint id, const QString& action) {
    if (FOwn.contains(id) && OnAction)
        OnAction(id, action);
}

void TDBusNotifications::NotificationClosed(uint id, uint) {
    // The id leaves the set before the callback runs, so a repeated signal for it is dropped.
    if (!FOwn.remove(id))
        return;
    if (OnClosed)
        OnClosed(id);
}
