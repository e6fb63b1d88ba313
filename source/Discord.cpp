/*
 * Keeps one background thread connected to a local socket and gives it the latest presence to
 * send. Callers overwrite a single slot under a mutex and raise a wake-up; the thread copies the
 * slot, turns it into JSON with the discordipc helpers and writes it out, so presences stored in
 * quick succession can replace each other before one is sent. A presence stored before initialize,
 * or while no link exists, stays in the slot until a connection becomes ready. The static methods
 * of DiscordClient are thin calls into the one Worker, and the thread calls back into them when
 * the link changes.
 */
#include "source/Discord.h"

#include "platform/ipc/LocalSocket.h"
#include "runtime/Trace.h"
#include "source/MainMenuState.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#ifndef TAMBLO_PRESENCE_CLIENT_ID
#error "TAMBLO_PRESENCE_CLIENT_ID is set by the build (source/CMakeLists.txt)"
#endif

namespace {

namespace ipc = platform::ipc;
using discordipc::Presence;

// Delays between attempts double from the first to the longest: 500, 1000, 2000 and so on to
// 32000, then 60000, because 64000 is cut to the limit.
constexpr int kFirstRetryMs = 500;
constexpr int kLongestRetryMs = 60000;
// What onDisconnected hears when the link breaks without a close message.
constexpr int32_t kLinkLostCode = 0;

// Milliseconds since the epoch are far below 2^53, so the double holds them exactly.
double systemNow() {
    using namespace std::chrono;
    return double(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}
// Atomic, so setClock can replace the clock while another thread is in changePresence.
std::atomic<DiscordClient::Clock> g_clock{&systemNow};

// Seconds since the epoch from milliseconds, truncated; a time that is no
// number gives none.
int64_t seconds(double ms) {
    // Truncation goes toward zero: 1999 ms gives 1 and -1500 ms gives -1.
    const double s = std::trunc(ms / 1000);
    if (!std::isfinite(s)) return 0;
    // Converting a double outside the range of int64_t is undefined, so the value is bounded
    // first; both bounds are also whole numbers a double can hold.
    return int64_t(std::clamp(s, -9.0e15, 9.0e15));
}

// The I/O thread and what it shares with the callers.
class Worker {
public:
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    ~Worker() { stop(); }

    // Does nothing while a thread exists. The stop flag and the folder are set before the thread
    // is created, so run() sees both without a lock; a flag left over from an earlier stop() would
    // end it at once.
    void start(std::string folder) {
        if (thread_.joinable()) return;
        stopping_ = false;
        folder_ = std::move(folder);
        thread_ = std::thread([this] { run(); });
    }
    // The flag is raised before the wake-up, so a thread woken by it finds the flag set. Once the
    // thread is joined nobody waits on the signal any more, and both it and the pending mark are
    // reset for the next start. The stored presence is kept and goes out again after a restart.
    void stop() {
        if (!thread_.joinable()) return;
        stopping_ = true;
        wakeup_.wake();
        thread_.join();
        wakeup_.clear();
        wakePending_ = false;
    }
    // Stays true while the thread only waits to retry, so it does not tell whether a link exists.
    bool running() const { return thread_.joinable(); }

    void store(const Presence& presence) {
        {
            // The lock covers just the copy and is released before the wake-up.
            std::lock_guard<std::mutex> lock(mutex_);
            newest_ = presence;
            dirty_ = true;
        }
        // Thousands of calls in a row raise the signal once.
        if (!wakePending_.exchange(true)) wakeup_.wake();
    }
    std::optional<Presence> newest() {
        std::lock_guard<std::mutex> lock(mutex_);
        return newest_;
    }

private:
    void run() {
        PX_TRACE("Discord Client starting...");
        // Worked out once per thread; each attempt below goes through the same paths in order and
        // takes the first that connects.
        const std::vector<std::string> paths = discordipc::socketPaths(folder_);
        PX_TRACE("Discord Client started.");
        int retryMs = kFirstRetryMs;
        while (!stopping_) {
            std::unique_ptr<ipc::LocalSocket> link;
            for (const std::string& path : paths)
                if ((link = ipc::LocalSocket::connect(path))) break;
            // Only a session that became ready resets the delay. A socket that accepts the
            // connection but does not get that far keeps the delay growing.
            if (link && session(*link)) retryMs = kFirstRetryMs;
            // Closes the old socket before the wait, not after it.
            link.reset();
            if (stopping_) break;
            pause(retryMs);
            retryMs = std::min(retryMs * 2, kLongestRetryMs);
        }
    }

    void consumeWake() {
        wakePending_ = false;
        wakeup_.clear();
    }

    // Waits out a retry delay; only shutting down cuts it short.
    void pause(int ms) {
        // A steady clock, so setting the system time neither stretches nor shortens the delay. The
        // remaining time is worked out anew after each wake-up, so stored presences do not restart
        // it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) return;
            if (wakeup_.wait(int(left))) consumeWake();
        }
    }

    // Whole frames only: a wake-up while the socket is full does not cut
    // one short, shutting down does (the link is dropped then anyway).
    bool send(ipc::LocalSocket& link, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            if (stopping_) return false;
            const long n = link.sendSome(bytes.data() + done, bytes.size() - done);
            if (n < 0) return false;
            // The socket may take only part of the bytes; the next call continues from `done`. A
            // result of 0 falls through to waiting for room.
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            const ipc::Wait w = link.waitWritable(wakeup_);
            if (w == ipc::Wait::Failed) return false;
            if (w == ipc::Wait::Woken) consumeWake();
        }
        return true;
    }

    // Sends the newest presence when it changed since it was last sent (or,
    // with `always`, whenever there is one).
    bool sendNewest(ipc::LocalSocket& link, bool always) {
        std::optional<Presence> presence;
        {
            // The presence is copied under the lock, while the JSON and the socket are handled
            // outside it, so store() does not wait for a slow send.
            std::lock_guard<std::mutex> lock(mutex_);
            if (dirty_ || always) presence = newest_;
            // Cleared with the copy and not after the send: a presence stored during the send
            // marks the slot again. If the send fails, the next ready connection sends the slot
            // anyway through `always`.
            dirty_ = false;
        }
        // Nothing to send counts as success; false means the link is lost.
        if (!presence) return true;
        // The count runs on across connections, so each message of this worker has its own nonce.
        const std::string json = discordipc::setActivity(ipc::processId(), *presence, ++nonce_);
        return send(link, discordipc::encode(discordipc::Frame, json));
    }

    // One connection, from the handshake until it ends; true when the chat
    // client was ready during it.
    bool session(ipc::LocalSocket& link) {
        bool ready = false;
        // Ends a session that broke by itself: reports it unless shutting down caused it. `ready`
        // is captured by reference, so the answer is its value at the time of the call.
        auto lost = [&] {
            if (!stopping_) DiscordClient::onDisconnected(kLinkLostCode, "Connection lost");
            return ready;
        };
        // The handshake is the first frame on the link; presences are held back until the Ready
        // event arrives.
        if (!send(link, discordipc::encode(discordipc::Handshake, discordipc::handshake(DiscordClient::clientID))))
            return lost();
        discordipc::FrameReader reader;
        std::string incoming;
        while (!stopping_) {
            if (ready && !sendNewest(link, false)) return lost();
            incoming.clear();
            const ipc::Wait w = link.receive(incoming, discordipc::kMaxPayload, -1, wakeup_);
            // Going round again tests the stop flag first and then sends what store() left in the
            // slot.
            if (w == ipc::Wait::Woken) {
                consumeWake();
                continue;
            }
            if (w != ipc::Wait::Ready) return lost();
            reader.feed(incoming);
            // One read can bring several frames or only a piece of one, so whole frames are
            // drained before the next read.
            while (std::optional<discordipc::Message> frame = reader.next()) {
                const discordipc::Event event = discordipc::interpret(*frame);
                switch (event.kind) {
                case discordipc::Event::Ready:
                    ready = true;
                    // Sent even when unchanged, since it may have gone out only on an earlier
                    // connection. onReady then stores its own presence over it, which goes out on
                    // the next pass of the outer loop.
                    if (!sendNewest(link, true)) return lost();
                    DiscordClient::onReady();
                    break;
                case discordipc::Event::Error:
                    // An error is only reported; the connection stays open.
                    DiscordClient::onError(event.code, event.message);
                    break;
                case discordipc::Event::Closed:
                    // Returns without lost(), so one ending is reported once, with the code and
                    // message of the close.
                    DiscordClient::onDisconnected(event.code, event.message);
                    return ready;
                case discordipc::Event::Ping:
                    // The answer carries the ping's payload back unchanged.
                    if (!send(link, discordipc::encode(discordipc::Pong, frame->payload))) return lost();
                    break;
                case discordipc::Event::Other:
                    break;
                }
            }
            // Checked after the drain, so whole frames that came before the bad header have been
            // handled.
            if (reader.broken()) return lost();
        }
        return ready;
    }

    std::mutex mutex_;
    std::optional<Presence> newest_; // under mutex_
    bool dirty_ = false;             // under mutex_
    std::atomic<bool> stopping_{false};
    std::atomic<bool> wakePending_{false};
    ipc::Wakeup wakeup_;
    std::thread thread_;
    std::string folder_;
    uint64_t nonce_ = 0; // the I/O thread's
};

// Made on first use and destroyed with the program's statics, which joins
// the thread if nobody shut it down.
Worker& worker() {
    static Worker instance;
    return instance;
}

// Gives std::getenv, which returns a non-const pointer, the exact function type socketFolder
// takes.
const char* environment(const char* name) { return std::getenv(name); }

} // namespace

const std::string DiscordClient::clientID = TAMBLO_PRESENCE_CLIENT_ID;
bool DiscordClient::isInitialized = false;

void DiscordClient::initialize() {
    // Read here, on the main thread: the environment is not the I/O thread's to read.
    worker().start(discordipc::socketFolder(&environment));
    PX_TRACE("Discord Client initialized");
    isInitialized = true;
}

void DiscordClient::shutdown() { worker().stop(); }

// Runs on the I/O thread. sendNewest has released the mutex by then, so store() can take it again.
void DiscordClient::onReady() {
    worker().store(Presence{"In the Menus", std::nullopt, "icon", "Velkin Engine", std::nullopt, 0, 0});
}

void DiscordClient::onError(int32_t code, const std::string& message) {
    PX_TRACE("Error! " + std::to_string(code) + " : " + message);
}

void DiscordClient::onDisconnected(int32_t code, const std::string& message) {
    PX_TRACE("Disconnected! " + std::to_string(code) + " : " + message);
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey,
                                   std::optional<bool> hasStartTimestamp, std::optional<double> endTimestamp,
                                   const std::optional<std::string>& largeImageKey) {
    // The clock is read only when a start is wanted; a start of 0 is left out of the message.
    const double start = hasStartTimestamp.value_or(false) ? g_clock.load()() : 0;
    double end = endTimestamp.value_or(0);
    // With a start of 1700000000000 ms and a duration of 90000 ms, the end is sent as 1700000090
    // seconds.
    if (end > 0) end = start + end;
    worker().store(Presence{details, state, largeImageKey.value_or("icon"),
                            "Engine Version: " + MainMenuState::velkinEngineVersion, smallImageKey, seconds(start),
                            seconds(end)});
}

void DiscordClient::changePresenceFromScript(rt::Args args) {
    // A missing or null argument gives no text; other values are converted to text, so a number
    // can serve as details.
    auto text = [&](size_t i) -> std::optional<std::string> {
        if (i >= args.size() || args[i].isNull()) return std::nullopt;
        return args[i].toString();
    };
    std::optional<bool> start;
    // The start flag may be a boolean or a number, where 0 means no; other types count as not
    // given.
    if (args.size() > 3 && args[3].isBool()) start = args[3].asBool();
    else if (args.size() > 3 && args[3].isNumber()) start = args[3].asInt() != 0;
    std::optional<double> end;
    if (args.size() > 4 && args[4].isNumber()) end = args[4].asFloat();
    // Missing details become an empty text, which setActivity leaves out.
    changePresence(text(0).value_or(""), text(1), text(2), start, end);
}

std::optional<DiscordClient::Presence> DiscordClient::currentPresence() { return worker().newest(); }

bool DiscordClient::isRunning() { return worker().running(); }

void DiscordClient::setClock(Clock clock) { g_clock = clock ? clock : &systemNow; }

PX_REGISTER(DiscordClient, "DiscordClient") {
    const rt::Dynamic null;
    r.staticOnly();
    r.staticField("isInitialized", &DiscordClient::isInitialized);
    r.staticMethod("initialize", &DiscordClient::initialize);
    r.staticMethod("shutdown", &DiscordClient::shutdown);
    r.staticMethod("onReady", &DiscordClient::onReady);
    r.staticMethod("onError", &DiscordClient::onError);
    r.staticMethod("onDisconnected", &DiscordClient::onDisconnected);
    // The four nulls stand for the last four parameters, so a call needs only details and state.
    r.staticMethod("changePresence", &DiscordClient::changePresence, {null, null, null, null});
}
