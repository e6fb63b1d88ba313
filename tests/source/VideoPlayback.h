#pragma once
// Videos played for real by LibVLC, headless: its sound goes to its dummy
// output (the game's audio is the silent one) and its pictures to the
// bitmap's buffers. LibVLC decodes in real time on its own threads, so a
// test steps the platform clock a frame at a time and lets that much real
// time pass too, up to a limit that turns a hang into a failure.
#include "source/PxVideo.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace videotest {

// Made by the content generator (--test-videos) beside the tests.
inline const std::string kBars = "testvideos/bars.mp4";             // 320 × 180, 2 s
inline const std::string kLongBars = "testvideos/bars6s.mp4";         // 320 × 180, 6 s
inline const std::string kSmallBars = "testvideos/bars100x50.mp4";  // 100 × 50, 2 s
inline const std::string kRandom = "testvideos/random.mp4";         // not a video

// The bars, left to right (0xRRGGBB); reversed over the bottom quarter.
constexpr uint32_t kBarColours[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// Where `expected` ought to be at (x, y) of a w × h picture of the bars.
inline uint32_t barAt(int x, int y, int w, int h) {
    int bar = x * 8 / w;
    if (y >= h * 3 / 4) bar = 7 - bar;
    return kBarColours[bar];
}

inline bool near(uint32_t argb, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((argb >> shift) & 0xFF), b = int((rgb >> shift) & 0xFF);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

// Calls frame(ms) with `ms` of real time between calls until done() holds;
// false when `limitMs` of real time went by first. The decoder works on its
// own threads in real time, so the wait is for what the video reports; the
// limit only catches a video that never gets there, and is far beyond what
// a short test video needs even on a machine loaded many times over.
template <class Frame, class Done>
bool runUntil(Frame&& frame, Done&& done, int ms = 17, int limitMs = 90000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        frame(ms);
    }
    return true;
}

// Threads and open descriptors of this process.
inline int countEntries(const char* folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}
inline int threadCount() { return countEntries("/proc/self/task"); }
inline int descriptorCount() { return countEntries("/proc/self/fd"); }

} // namespace videotest
