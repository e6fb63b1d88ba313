/*
 * Carries bytes over a Unix domain stream socket while staying open to a wake-up from another
 * thread. The wake-up is a pipe: a byte left in it keeps the read end readable, so one poll can
 * watch it beside the socket. The socket turns non-blocking once connected; from then on sends and
 * receives take what is possible now, and the waiting is done in poll. A raised wake-up ends waits
 * until clear() empties the pipe.
 */
#include "platform/ipc/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {

namespace {

void nonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Waits for `events` on fd or for the wake-up; EINTR restarts the wait.
Wait waitOn(int fd, short events, Wakeup& wakeup, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {wakeup.fd(), POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Wait::Failed;
        if (n == 0) return Wait::TimedOut;
        // Tested before the socket, so a stop request wins even when data is ready too.
        if (fds[1].revents & POLLIN) return Wait::Woken;
        if (fds[0].revents & events) return Wait::Ready;
        // Hang-up or error without the event asked for.
        return Wait::Failed;
    }
}

} // namespace

Wakeup::Wakeup() {
    int fds[2];
    if (::pipe(fds) == 0) {
        readFd_ = fds[0];
        writeFd_ = fds[1];
        nonBlocking(readFd_);
        nonBlocking(writeFd_);
    }
}

Wakeup::~Wakeup() {
    if (readFd_ >= 0) ::close(readFd_);
    if (writeFd_ >= 0) ::close(writeFd_);
}

void Wakeup::wake() {
    const char byte = 1;
    // A full pipe is already raised: nothing more to do.
    while (::write(writeFd_, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Relies on the non-blocking read end: once the pipe is empty, read returns -1 and the loop ends
// instead of hanging.
void Wakeup::clear() {
    char sink[64];
    while (::read(readFd_, sink, sizeof sink) > 0) {
    }
}

bool Wakeup::wait(int timeoutMs) {
    pollfd fds[1] = {{readFd_, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0;
    }
}

std::unique_ptr<LocalSocket> LocalSocket::connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave at least one byte of sun_path free; that byte stays zero from the
    // initialisation and ends the string.
    if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // Connecting a local socket does not wait on a peer that is listening.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    nonBlocking(fd);
    return std::unique_ptr<LocalSocket>(new LocalSocket(fd));
}

LocalSocket::~LocalSocket() {
    if (fd_ >= 0) ::close(fd_);
}

long LocalSocket::sendSome(const char* data, size_t size) {
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // could end the process.
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) return long(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

Wait LocalSocket::waitWritable(Wakeup& wakeup) { return waitOn(fd_, POLLOUT, wakeup, -1); }

Wait LocalSocket::receive(std::string& into, size_t limit, int timeoutMs, Wakeup& wakeup) {
    const Wait w = waitOn(fd_, POLLIN, wakeup, timeoutMs);
    if (w != Wait::Ready) return w;
    char buffer[4096];
    size_t got = 0;
    while (got < limit) {
        // The limit caps each read as well: with limit 5000, the first asks for 4096 bytes and, if
        // filled, the next for 904.
        const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, limit - got), 0);
        if (n > 0) {
            into.append(buffer, size_t(n));
            got += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Bytes read before the close stay in `into`, though the result is Failed.
        return Wait::Failed; // closed by the peer, or broken
    }
    return Wait::Ready;
}

int64_t processId() { return int64_t(::getpid()); }

} // namespace platform::ipc
