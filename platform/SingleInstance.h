#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

// A message from another start of the program: a number and two parameters.
struct TInstanceMessage {
    std::uint32_t Msg = 0;
    std::int32_t WParam = 0;
    std::int32_t LParam = 0;
};

// Finds a running instance and sends it a message, or becomes the running
// instance and receives them.
class ISingleInstance {
public:
    using THandler = std::function<void(const TInstanceMessage&)>;
    virtual ~ISingleInstance() = default;
    // Sends the message to a running instance and waits (bounded) until it has
    // been handled. Returns false when no instance answered; then this process
    // is the running instance and `handler` receives later messages.
    virtual bool WakeOrListen(const TInstanceMessage& message, THandler handler) = 0;
};

// Over a per-user Unix socket named after `name` in the user's runtime folder.
// Plain sockets: the network module costs a dozen libraries at start-up.
class TLocalSocketInstance : public QObject, public ISingleInstance {
    Q_OBJECT
public:
    explicit TLocalSocketInstance(QString name, QObject* parent = nullptr);
    ~TLocalSocketInstance() override;
    bool WakeOrListen(const TInstanceMessage& message, THandler handler) override;
    QString SocketPath() const { return FPath; }

private:
    bool TrySend(const TInstanceMessage& message);
    bool Listen();
    void OnNewConnection();
    void OnReadable(int fd);

    QString FPath;
    THandler FHandler;
    int FListenFd = -1;
    QSocketNotifier* FNotifier = nullptr;
};
