#pragma once

#include "data/InstanceMessage.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

// Finds a running instance and sends it a message, or becomes the running
// instance and receives them.
class ISingleInstance {
public:
    using THandler = std::function<TInstanceReply(const TInstanceRequest&)>;
    enum class TSent {
        NoInstance, // nobody listens
        Answered,   // `reply` holds the running instance's answer
        NoAnswer,   // someone listens but gave no well-formed answer in time
    };
    virtual ~ISingleInstance() = default;
    // Sends the request to a running instance and waits (bounded) for its answer.
    virtual TSent Send(const TInstanceRequest& request, TInstanceReply& reply) = 0;
    // As Send; when nobody listens, this process becomes the running instance
    // and `handler` answers later requests.
    virtual TSent WakeOrListen(const TInstanceRequest& request, TInstanceReply& reply,
                               THandler handler) = 0;
};

// Over a per-user Unix socket named after `name` in the user's runtime folder.
// Plain sockets: the network module costs a dozen libraries at start-up.
class TLocalSocketInstance : public QObject, public ISingleInstance {
    Q_OBJECT
public:
    explicit TLocalSocketInstance(QString name, QObject* parent = nullptr);
    ~TLocalSocketInstance() override;
    TSent Send(const TInstanceRequest& request, TInstanceReply& reply) override;
    TSent WakeOrListen(const TInstanceRequest& request, TInstanceReply& reply,
                       THandler handler) override;
    QString SocketPath() const { return FPath; }
    // How long Send waits for the answer (3 s unless set).
    void SetReplyTimeout(int milliseconds) { FReplyTimeoutMs = milliseconds; }

private:
    bool Listen();
    void OnNewConnection();
    void OnReadable(int fd);

    QString FPath;
    THandler FHandler;
    int FListenFd = -1;
    QSocketNotifier* FNotifier = nullptr;
    int FReplyTimeoutMs = 3000;
};
