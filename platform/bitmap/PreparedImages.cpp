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

// A solid bitmap's name in the store: no file path starts with a NUL.
std::string solidKey(int width, int height, uint32_t argb) {
    return std::string(1, '\0') + std::to_string(width) + "x" + std::to_string(height) + ":" + std::to_string(argb);
}

struct Solid {
    int width = 0;
    int height = 0;
    uint32_t argb = 0;
};

struct Entry {
    bool done = false;
    bool ok = false;
    // A bitmap of one colour to fill rather than a file to decode.
    std::optional<Solid> solid;
    Stamp stamp;
    BitmapData::Decoded decoded;
    // Made from `decoded` on the main thread once the decode finished.
    rt::Ref<BitmapData> bitmap;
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
        // At exit GL objects go with their context: forgetting them keeps
        // the bitmaps' destructors off the renderer's lists, which may be
        // gone by now.
        for (auto& [file, entry] : entries_)
            if (entry.bitmap) entry.bitmap->texture = BitmapData::Texture();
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

    void prepareSolid(const Solid& solid) {
        const int64_t pixels = int64_t{solid.width} * solid.height;
        // Beyond what a bitmap may hold: the maker throws as it always does.
        if (solid.width <= 0 || solid.height <= 0 || solid.width > BitmapData::maxSide() ||
            solid.height > BitmapData::maxSide() || pixels > BitmapData::kMaxPixels)
            return;
        const std::string key = solidKey(solid.width, solid.height, solid.argb);
        {
            std::lock_guard lock(mutex_);
            if (entries_.count(key)) return;
            Entry entry;
            entry.solid = solid;
            entries_.emplace(key, std::move(entry));
            queue_.push_back(key);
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
        if (!entry.ok) return nullptr;
        if (!entry.solid && stampOf(file) != std::optional<Stamp>(entry.stamp)) return nullptr;
        if (entry.bitmap) return entry.bitmap;
        return BitmapData::fromDecoded(std::move(entry.decoded), true);
    }

    std::vector<rt::Ref<BitmapData>> adopt() {
        std::vector<rt::Ref<BitmapData>> made;
        std::lock_guard lock(mutex_);
        if (finished_ == 0) return made;
        for (auto& [file, entry] : entries_) {
            // A solid is often never drawn (a backdrop kept hidden): its
            // texture waits for a draw that needs it.
            if (!entry.done || !entry.ok || entry.bitmap || entry.solid) continue;
            entry.bitmap = BitmapData::fromDecoded(std::move(entry.decoded), true);
            made.push_back(entry.bitmap);
        }
        finished_ = 0;
        return made;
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
            const std::optional<Solid> solid = entries_.at(file).solid;
            lock.unlock();

            Entry made;
            made.done = true;
            made.solid = solid;
            if (solid) {
                // Filled here, so the new memory's first touch is not the
                // main thread's.
                made.decoded.width = solid->width;
                made.decoded.height = solid->height;
                made.decoded.pixels.resize(static_cast<size_t>(solid->width) * static_cast<size_t>(solid->height));
                std::fill(made.decoded.pixels.begin(), made.decoded.pixels.end(), solid->argb);
                made.ok = true;
            } else if (std::optional<Stamp> stamp = stampOf(file)) {
                made.stamp = *stamp;
                std::ifstream in(file, std::ios::binary);
                std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                made.ok = in.good() || in.eof() ? BitmapData::decode(bytes.data(), bytes.size(), true, made.decoded)
                                                : false;
            }

            lock.lock();
            busy_ = false;
            auto found = entries_.find(file);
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
    // Results finished since adopt() last looked (it skips the walk at 0).
    size_t finished_ = 0;
    std::thread worker_;
};

Store& store() {
    static Store s;
    return s;
}

} // namespace

void prepare(const std::vector<std::string>& files) { store().prepare(files); }
rt::Ref<BitmapData> takePrepared(const std::string& file) { return store().take(file); }
void prepareSolid(int width, int height, uint32_t argb) { store().prepareSolid({width, height, argb}); }
rt::Ref<BitmapData> takeSolid(int width, int height, uint32_t argb) {
    return store().take(solidKey(width, height, argb));
}
std::vector<rt::Ref<BitmapData>> adoptFinished() { return store().adopt(); }
void dropPrepared() { store().drop(); }
void finishPrepared() { store().finish(); }
size_t preparedCount() { return store().count(); }

} // namespace platform::images
