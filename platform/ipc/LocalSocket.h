#pragma once
// A stream connection to a local (Unix domain) socket, and a wake-up
// signal, for a worker thread that must wait on its connection and still
// be stopped at once from another thread.
//
// Every wait takes the Wakeup: a wait ends when the connection is ready,
// when someone called wake(), or when its time is up. Sockets are
// non-blocking, so no call stays inside the system for longer than the
// wait the caller asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::ipc {

// A flag another thread raises to end the current or next wait. Raised
// twice before a wait ends, it ends one wait.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Safe from any thread; cheap when already raised.
    void wake();
    // Lowers it again (done by the waiting thread).
    void clear();
    // Waits up to timeoutMs (negative: no limit); true when woken.
    bool wait(int timeoutMs);

    int fd() const { return readFd_; }

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

enum class Wait { Ready, Woken, TimedOut, Failed };

class LocalSocket {
public:
    // Connects to the socket file at path; null when nothing listens there
    // (or the path does not fit a socket address).
    static std::unique_ptr<LocalSocket> connect(const std::string& path);
    ~LocalSocket();
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // Writes what fits now: the count written (0 when the socket is full),
    // or -1 when the peer is gone.
    long sendSome(const char* data, size_t size);
    // Waits until there is room to write (no time limit).
    Wait waitWritable(Wakeup& wakeup);
    // Waits up to timeoutMs for data and appends what is there to `into`
    // (at most `limit` bytes). Failed also when the peer closed.
    Wait receive(std::string& into, size_t limit, int timeoutMs, Wakeup& wakeup);

private:
    explicit LocalSocket(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// This process's id, as peers on the machine know it.
int64_t processId();

} // namespace platform::ipc
