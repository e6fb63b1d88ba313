#pragma once
// Ogg files for streaming tests, made at test time: long songs as chains of
// one encoded stretch (encoding five minutes would take seconds), sounds
// with marked instants, damaged copies, and the output read back.
#include "platform/audio/Audio.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace oggfiles {

constexpr int kRate = 44100;

// Sounds longer than `ms` stream while the object lives.
class StreamAbove {
public:
    explicit StreamAbove(double ms) : saved_(platform::Sound::streamAboveMs) { platform::Sound::streamAboveMs = ms; }
    ~StreamAbove() { platform::Sound::streamAboveMs = saved_; }

private:
    double saved_;
};

// A folder of its own under the system's temporary folder, removed after.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("tamblo-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string file = (path_ / name).string();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return file;
    }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

// Silence with a short loud burst (3 ms of 3 kHz) at each of the instants.
inline std::vector<int16_t> bursts(double ms, const std::vector<double>& atMs, int channels = 1) {
    const size_t frames = size_t(ms * kRate / 1000.0);
    std::vector<int16_t> pcm(frames * size_t(channels));
    for (double at : atMs) {
        const auto first = size_t(at * kRate / 1000.0);
        for (size_t f = first; f < std::min(frames, first + size_t(kRate * 3 / 1000)); ++f) {
            const double s = 0.8 * std::sin(2 * M_PI * 3000 * double(f - first) / kRate);
            for (int c = 0; c < channels; ++c) pcm[f * size_t(channels) + size_t(c)] = int16_t(std::lround(s * 32767));
        }
    }
    return pcm;
}

inline std::vector<uint8_t> encode(const std::vector<int16_t>& pcm, int channels, float quality = 0.4f) {
    return platform::ogg::encode(pcm.data(), pcm.size() / size_t(channels), channels, kRate, quality,
                                 {{"TITLE", "Long Song"}, {"ARTIST", "Tamblo"}});
}

// The CRC of Ogg pages (polynomial 0x04c11db7, no reflection).
inline uint32_t pageCrc(const uint8_t* data, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(data[i]) << 24;
        for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// `times` copies of one Ogg stream, chained one after another: each copy
// gets its own serial number, as a chained file needs.
inline std::vector<uint8_t> chain(const std::vector<uint8_t>& link, int times) {
    std::vector<uint8_t> out;
    out.reserve(link.size() * size_t(times));
    for (int t = 0; t < times; ++t) {
        size_t at = out.size();
        out.insert(out.end(), link.begin(), link.end());
        while (at + 27 <= out.size()) {
            uint8_t* page = out.data() + at;
            const size_t segments = page[26];
            size_t body = 0;
            for (size_t i = 0; i < segments; ++i) body += page[27 + i];
            const size_t size = 27 + segments + body;
            const uint32_t serial = 0x100u + uint32_t(t);
            for (int i = 0; i < 4; ++i) page[14 + i] = uint8_t(serial >> (8 * i));
            for (int i = 0; i < 4; ++i) page[22 + i] = 0;
            const uint32_t crc = pageCrc(page, size);
            for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
            at += size;
        }
    }
    return out;
}

// Mixes ms of output (stereo, interleaved) and keeps it.
inline std::vector<float> render(double ms) {
    std::vector<float> out(size_t(std::lround(ms * kRate / 1000.0)) * 2);
    platform::audio::render(out.data(), int(out.size() / 2));
    return out;
}

// Frames (of interleaved stereo output or of mono PCM, `stride` values a
// frame) where the level first rises above the threshold after at least
// 100 ms below it.
template <class T>
std::vector<size_t> onsets(const std::vector<T>& samples, double threshold, size_t stride) {
    std::vector<size_t> found;
    size_t quietSince = 0;
    bool loud = false;
    const size_t gap = kRate / 10;
    for (size_t f = 0; f * stride < samples.size(); ++f) {
        const bool above = std::abs(double(samples[f * stride])) > threshold;
        if (above && !loud && f - quietSince >= gap) found.push_back(f);
        if (above) {
            loud = true;
        } else if (loud) {
            loud = false;
            quietSince = f;
        }
    }
    return found;
}

} // namespace oggfiles
