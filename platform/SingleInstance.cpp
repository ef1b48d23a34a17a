#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 1000;
constexpr int ReplyTimeoutMs = 3000;
constexpr int MessageSize = 12;

QByteArray Encode(const TInstanceMessage& m) {
    QByteArray bytes(MessageSize, '\0');
    qToLittleEndian<quint32>(m.Msg, bytes.data());
    qToLittleEndian<qint32>(m.WParam, bytes.data() + 4);
    qToLittleEndian<qint32>(m.LParam, bytes.data() + 8);
    return bytes;
}

// Only a process of the same user may talk to us.
bool PeerIsSameUser(QLocalSocket* socket) {
    ucred cred{};
    socklen_t len = sizeof cred;
    int fd = static_cast<int>(socket->socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
           cred.uid == geteuid();
}

} // namespace

TLocalSocketInstance::TLocalSocketInstance(QString name, QObject* parent) : QObject(parent) {
    std::string dir = UserRuntimeDir();
    FPath = QString::fromStdString(dir.empty() ? std::string("/tmp") : dir) + "/" + name;
}

TLocalSocketInstance::~TLocalSocketInstance() {
    if (FServer)
        FServer->close();
}

bool TLocalSocketInstance::TrySend(const TInstanceMessage& message) {
    QLocalSocket socket;
    socket.connectToServer(FPath);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(Encode(message));
    if (!socket.waitForBytesWritten(ConnectTimeoutMs))
        return false;
    // The running instance answers once it has handled the message.
    while (socket.bytesAvailable() < 4)
        if (!socket.waitForReadyRead(ReplyTimeoutMs))
            break;
    return true;
}

bool TLocalSocketInstance::WakeOrListen(const TInstanceMessage& message, THandler handler) {
    // The probe and the listen happen under one lock, so two simultaneous
    // starts cannot both become the running instance.
    QLockFile lock(FPath + ".lock");
    lock.setStaleLockTime(10000);
    lock.tryLock(5000);
    if (TrySend(message))
        return true;
    FHandler = std::move(handler);
    QLocalServer::removeServer(FPath);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TLocalSocketInstance::OnNewConnection);
    if (!FServer->listen(FPath))
        qWarning("Tickwell: cannot listen on %s: %s", qPrintable(FPath),
                 qPrintable(FServer->errorString()));
    return false;
}

void TLocalSocketInstance::OnNewConnection() {
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(socket)) {
            socket->abort();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() < MessageSize)
                return;
            TInstanceMessage m;
            m.Msg = qFromLittleEndian<quint32>(buffer->constData());
            m.WParam = qFromLittleEndian<qint32>(buffer->constData() + 4);
            m.LParam = qFromLittleEndian<qint32>(buffer->constData() + 8);
            buffer->clear();
            if (FHandler)
                FHandler(m);
            socket->write(QByteArray(4, '\0')); // the handler's result, 0
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}
