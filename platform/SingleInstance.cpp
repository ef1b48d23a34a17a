#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ConnectTimeoutMs = 1000;

bool MakeAddress(const QString& path, sockaddr_un& address) {
    QByteArray bytes = path.toLocal8Bit();
    if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

// Waits for `events` on `fd` until `deadline`; false on timeout or error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n > 0)
            return (p.revents & events) != 0;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// Sends or receives exactly `size` bytes before `deadline`.
bool Transfer(int fd, char* data, size_t size, bool send, Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = send ? ::send(fd, data + done, size - done, MSG_NOSIGNAL)
                         : ::recv(fd, data + done, size - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n == 0 && !send)
            return false;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(fd, send ? POLLOUT : POLLIN, deadline))
            continue;
        return false;
    }
    return true;
}

// Reads one frame (header and payload) before `deadline`; false with `error`
// for a header that announces no frame of ours, or a frame cut short.
bool ReadFrame(int fd, std::string& frame, std::string& error, Clock::time_point deadline) {
    frame.assign(InstanceHeaderSize, '\0');
    if (!Transfer(fd, frame.data(), InstanceHeaderSize, false, deadline)) {
        error = "no whole header arrived";
        return false;
    }
    std::uint32_t length = 0;
    if (!ReadInstanceHeader(frame, length, error))
        return false;
    frame.resize(InstanceHeaderSize + length);
    if (!Transfer(fd, frame.data() + InstanceHeaderSize, length, false, deadline)) {
        error = "the message was cut short";
        return false;
    }
    return true;
}

bool SendFrame(int fd, std::string frame, Clock::time_point deadline) {
    return Transfer(fd, frame.data(), frame.size(), true, deadline);
}

// Held while probing for a running instance and starting to listen. A lock
// of the kernel's: it goes with the process, so no stale lock can stay behind.
class TProbeLock {
public:
    TProbeLock(const QString& path, std::chrono::milliseconds wait) {
        FFd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd < 0)
            return;
        auto deadline = Clock::now() + wait;
        while (::flock(FFd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               Clock::now() < deadline)
            ::usleep(5000);
    }
    ~TProbeLock() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TProbeLock(const TProbeLock&) = delete;
    TProbeLock& operator=(const TProbeLock&) = delete;

private:
    int FFd = -1;
};

// Only a process of the same user may talk to us.
bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

} // namespace

TLocalSocketInstance::TLocalSocketInstance(QString name, QObject* parent) : QObject(parent) {
    std::string dir = UserRuntimeDir();
    FPath = QString::fromStdString(dir.empty() ? std::string("/tmp") : dir) + "/" + name;
}

TLocalSocketInstance::~TLocalSocketInstance() {
    if (FListenFd >= 0) {
        ::close(FListenFd);
        ::unlink(FPath.toLocal8Bit().constData());
    }
}

ISingleInstance::TSent TLocalSocketInstance::Send(const TInstanceRequest& request,
                                                  TInstanceReply& reply) {
    sockaddr_un address{};
    if (!MakeAddress(FPath, address))
        return TSent::NoInstance;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return TSent::NoInstance;
    auto deadline = Clock::now() + std::chrono::milliseconds(ConnectTimeoutMs);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EAGAIN) && WaitFor(fd, POLLOUT, deadline)) {
        int error = 0;
        socklen_t len = sizeof error;
        connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    // Someone listens there: it must be one of ours, not another user's trap.
    if (!connected || !PeerIsSameUser(fd)) {
        ::close(fd);
        return TSent::NoInstance;
    }
    TSent result = TSent::NoAnswer;
    if (SendFrame(fd, EncodeInstanceRequest(request), deadline)) {
        // The running instance answers once it has handled the request.
        std::string frame, error;
        if (ReadFrame(fd, frame, error,
                      Clock::now() + std::chrono::milliseconds(FReplyTimeoutMs)) &&
            DecodeInstanceReply(frame, reply, error))
            result = TSent::Answered;
    }
    ::close(fd);
    return result;
}

ISingleInstance::TSent TLocalSocketInstance::WakeOrListen(const TInstanceRequest& request,
                                                          TInstanceReply& reply, THandler handler) {
    // The probe and the listen happen under one lock, so two simultaneous
    // starts cannot both become the running instance.
    TProbeLock lock(FPath + ".lock", std::chrono::milliseconds(5000));
    const TSent sent = Send(request, reply);
    if (sent != TSent::NoInstance)
        return sent;
    FHandler = std::move(handler);
    if (!Listen())
        qWarning("Tickwell: cannot listen on %s: %s", qPrintable(FPath), std::strerror(errno));
    return sent;
}

bool TLocalSocketInstance::Listen() {
    sockaddr_un address{};
    if (!MakeAddress(FPath, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Nobody answered there, so what is left is a dead instance's socket.
    ::unlink(address.sun_path);
    // Only this user may connect; the peer check on accept covers the moment
    // before the mode is set.
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::chmod(address.sun_path, 0600) == 0;
    if (!bound || ::listen(fd, 8) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return false;
    }
    FListenFd = fd;
    FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TLocalSocketInstance::OnNewConnection);
    return true;
}

void TLocalSocketInstance::OnNewConnection() {
    for (;;) {
        int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (!PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier, fd] {
            notifier->setEnabled(false);
            OnReadable(fd);
            notifier->deleteLater();
        });
    }
}

void TLocalSocketInstance::OnReadable(int fd) {
    // A well-behaved sender writes its frame at once; a stalled one is given
    // a short grace and then dropped. Nothing malformed is acted on.
    auto deadline = Clock::now() + std::chrono::milliseconds(ConnectTimeoutMs);
    std::string frame, error;
    TInstanceRequest request;
    if (ReadFrame(fd, frame, error, deadline) && DecodeInstanceRequest(frame, request, error)) {
        TInstanceReply reply;
        if (FHandler)
            reply = FHandler(request);
        SendFrame(fd, EncodeInstanceReply(reply), deadline);
    } else {
        std::fprintf(stderr, "Tickwell: ignored a malformed message from another start: %s\n",
                     error.c_str());
    }
    ::close(fd);
}
