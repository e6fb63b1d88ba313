#include "platform/bitmap/PreparedImages.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace platform::images {
namespace {

// What identifies the file a result was decoded from.
struct Stamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const Stamp&) const = default;
};

std::optional<Stamp> stampOf(const std::string& file) {
    std::error_code ec;
    Stamp s;
    s.size = std::filesystem::file_size(file, ec);
    if (ec) return std::nullopt;
    s.time = std::filesystem::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return s;
}

struct Entry {
    bool done = false;
    bool ok = false;
    Stamp stamp;
    BitmapData::Decoded decoded;
};

class Store {
public:
    ~Store() {
        {
            std::lock_guard lock(mutex_);
            queue_.clear();
            quit_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    void prepare(const std::vector<std::string>& files) {
        {
            std::lock_guard lock(mutex_);
            for (const std::string& file : files) {
                if (file.empty() || entries_.count(file)) continue;
                entries_.emplace(file, Entry{});
                queue_.push_back(file);
            }
            if (queue_.empty()) return;
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

    rt::Ref<BitmapData> take(const std::string& file) {
        Entry entry;
        {
            std::unique_lock lock(mutex_);
            auto found = entries_.find(file);
            if (found == entries_.end()) return nullptr;
            // Not started yet: the caller decodes it now instead of waiting.
            auto queued = std::find(queue_.begin(), queue_.end(), file);
            if (queued != queue_.end()) {
                queue_.erase(queued);
                entries_.erase(found);
                return nullptr;
            }
            done_.wait(lock, [&] { return entries_.at(file).done; });
            found = entries_.find(file);
            entry = std::move(found->second);
            entries_.erase(found);
        }
        if (!entry.ok || stampOf(file) != std::optional<Stamp>(entry.stamp)) return nullptr;
        return BitmapData::fromDecoded(std::move(entry.decoded), true);
    }

    void drop() {
        std::unique_lock lock(mutex_);
        queue_.clear();
        done_.wait(lock, [&] { return !busy_; });
        entries_.clear();
    }

    void finish() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return queue_.empty() && !busy_; });
    }

    size_t count() {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            std::string file = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();

            Entry made;
            made.done = true;
            if (std::optional<Stamp> stamp = stampOf(file)) {
                made.stamp = *stamp;
                std::ifstream in(file, std::ios::binary);
                std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                made.ok = in.good() || in.eof() ? BitmapData::decode(bytes.data(), bytes.size(), true, made.decoded)
                                                : false;
            }

            lock.lock();
            busy_ = false;
            auto found = entries_.find(file);
            if (found != entries_.end()) found->second = std::move(made);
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
    std::thread worker_;
};

Store& store() {
    static Store s;
    return s;
}

} // namespace

void prepare(const std::vector<std::string>& files) { store().prepare(files); }
rt::Ref<BitmapData> takePrepared(const std::string& file) { return store().take(file); }
void dropPrepared() { store().drop(); }
void finishPrepared() { store().finish(); }
size_t preparedCount() { return store().count(); }

} // namespace platform::images
