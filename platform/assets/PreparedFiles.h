#pragma once
// Results made ahead on one worker thread, by name, for the loaders of a
// screen about to be made (the images and sounds the play screen reads,
// while the fade to it runs). The images' and the sounds' stores are built
// on it, each with a worker of its own.
//
// The worker runs each job on plain data only: objects the game shares are
// made from a result on the main thread, when it is taken. A result read
// from a file is used only while the file is the one the worker read (same
// size and modification time), so what a screen shows never depends on
// whether the preparing ran.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace platform::assets {

// What identifies the file a result was made from.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
};

inline std::optional<FileStamp> stampOf(const std::string& file) {
    std::error_code ec;
    FileStamp s;
    s.size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    s.time = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return s;
}

template <class Result>
class PreparedStore {
public:
    // Runs on the worker and fills `out`; false when it has nothing to give
    // (the loader then does the work itself, as without preparing).
    using Job = std::function<bool(const std::string& key, Result& out)>;

    PreparedStore() = default;
    PreparedStore(const PreparedStore&) = delete;
    PreparedStore& operator=(const PreparedStore&) = delete;
    ~PreparedStore() { stop(); }

    // Queues `job` under `key` unless the key is prepared or in flight. For
    // a file (`key` its path) the worker notes the file's stamp before the
    // job reads it, and take() checks it. Main thread.
    void add(const std::string& key, bool isFile, Job job) {
        {
            std::lock_guard lock(mutex_);
            if (key.empty() || quit_ || entries_.count(key)) return;
            Entry entry;
            entry.isFile = isFile;
            entry.job = std::move(job);
            entries_.emplace(key, std::move(entry));
            queue_.push_back(key);
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

    // The result under `key`, taken out of the store; waits while its job
    // runs. Nothing when none was queued, its job had not started (dropped:
    // the caller does it now rather than wait), it failed, or the file was
    // changed or removed since the worker read it.
    std::optional<Result> take(const std::string& key) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            auto found = entries_.find(key);
            if (found == entries_.end()) return std::nullopt;
            auto queued = std::find(queue_.begin(), queue_.end(), key);
            if (queued != queue_.end()) {
                queue_.erase(queued);
                entries_.erase(found);
                return std::nullopt;
            }
            done_.wait(lock, [&] { return entries_.at(key).done; });
            found = entries_.find(key);
            entry = std::move(found->second);
            entries_.erase(found);
        }
        if (!entry.ok) return std::nullopt;
        if (entry.isFile && stampOf(key) != std::optional<FileStamp>(entry.stamp)) return std::nullopt;
        return std::move(entry.result);
    }

    // Calls f(key, result) for every result made since the last call that
    // nobody took yet (all of them, when any is new); main thread, under the
    // store's lock, so f must not call back into the store.
    template <class F>
    void forEachFinished(F&& f) {
        std::lock_guard lock(mutex_);
        if (finished_ == 0) return;
        for (auto& [key, entry] : entries_)
            if (entry.done && entry.ok) f(key, entry.result);
        finished_ = 0;
    }

    // Waits for the running job and forgets every result not taken.
    void drop() {
        std::unique_lock lock(mutex_);
        queue_.clear();
        done_.wait(lock, [&] { return !busy_; });
        entries_.clear();
    }

    // Waits until every job handed over has run (tests).
    void finish() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return queue_.empty() && !busy_; });
    }

    // How many keys are prepared or in flight.
    size_t count() {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    // Ends the worker (at exit); the results stay for `visit`.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            queue_.clear();
            quit_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    // Calls f(result) for every finished result (after stop(): no lock).
    template <class F>
    void visit(F&& f) {
        for (auto& [key, entry] : entries_)
            if (entry.done && entry.ok) f(entry.result);
    }

private:
    struct Entry {
        bool done = false;
        bool ok = false;
        bool isFile = false;
        FileStamp stamp;
        Job job;
        Result result{};
    };

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            std::string key = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            Entry made;
            {
                Entry& queued = entries_.at(key);
                made.isFile = queued.isFile;
                made.job = std::move(queued.job);
            }
            lock.unlock();

            made.done = true;
            if (!made.isFile) {
                made.ok = made.job(key, made.result);
            } else if (std::optional<FileStamp> stamp = stampOf(key)) {
                made.stamp = *stamp;
                made.ok = made.job(key, made.result);
            }
            made.job = nullptr;

            lock.lock();
            busy_ = false;
            auto found = entries_.find(key);
            if (found != entries_.end()) {
                found->second = std::move(made);
                ++finished_;
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::string> queue_;
    std::unordered_map<std::string, Entry> entries_;
    bool busy_ = false;
    bool quit_ = false;
    // Results made since forEachFinished() last looked (it skips the walk
    // at 0).
    size_t finished_ = 0;
    std::thread worker_;
};

} // namespace platform::assets
