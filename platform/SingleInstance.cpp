#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int ConnectTimeoutMs = 1000;
constexpr int ReplyTimeoutMs = 3000;
constexpr int MessageSize = 12;
constexpr int ReplySize = 4;

void PutLE(unsigned char* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint32_t GetLE(const unsigned char* in) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return v;
}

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
bool Transfer(int fd, unsigned char* data, size_t size, bool send, Clock::time_point deadline) {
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

bool TLocalSocketInstance::TrySend(const TInstanceMessage& message) {
    sockaddr_un address{};
    if (!MakeAddress(FPath, address))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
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
        return false;
    }
    unsigned char bytes[MessageSize];
    PutLE(bytes, message.Msg);
    PutLE(bytes + 4, static_cast<std::uint32_t>(message.WParam));
    PutLE(bytes + 8, static_cast<std::uint32_t>(message.LParam));
    bool sent = Transfer(fd, bytes, MessageSize, true, deadline);
    if (sent) {
        // The running instance answers once it has handled the message.
        unsigned char reply[ReplySize];
        Transfer(fd, reply, ReplySize, false,
                 Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs));
    }
    ::close(fd);
    return sent;
}

bool TLocalSocketInstance::WakeOrListen(const TInstanceMessage& message, THandler handler) {
    // The probe and the listen happen under one lock, so two simultaneous
    // starts cannot both become the running instance.
    TProbeLock lock(FPath + ".lock", std::chrono::milliseconds(5000));
    if (TrySend(message))
        return true;
    FHandler = std::move(handler);
    if (!Listen())
        qWarning("Tickwell: cannot listen on %s: %s", qPrintable(FPath), std::strerror(errno));
    return false;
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
    // A well-behaved sender writes its 12 bytes at once; a stalled one is
    // given a short grace and then dropped.
    unsigned char bytes[MessageSize];
    auto deadline = Clock::now() + std::chrono::milliseconds(ConnectTimeoutMs);
    if (Transfer(fd, bytes, MessageSize, false, deadline)) {
        TInstanceMessage m;
        m.Msg = GetLE(bytes);
        m.WParam = static_cast<std::int32_t>(GetLE(bytes + 4));
        m.LParam = static_cast<std::int32_t>(GetLE(bytes + 8));
        if (FHandler)
            FHandler(m);
        unsigned char reply[ReplySize] = {}; // the handler's result, 0
        Transfer(fd, reply, ReplySize, true, deadline);
    }
    ::close(fd);
}
