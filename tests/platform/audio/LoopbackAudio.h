#pragma once
// Audio tests render through OpenAL Soft's loopback device: nothing plays
// until the test mixes frames, so positions and samples are exact.
#include "platform/audio/Audio.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace audiotest {

constexpr int kRate = 44100;

// A sine tone of the given peak amplitude (0..1), one or two channels; in
// stereo the right channel can carry another amplitude.
inline std::vector<int16_t> tone(double ms, double hz = 440, double amplitude = 0.5, int channels = 1,
                                 double rightAmplitude = -1) {
    const size_t frames = size_t(ms * kRate / 1000.0);
    std::vector<int16_t> pcm(frames * size_t(channels));
    if (rightAmplitude < 0) rightAmplitude = amplitude;
    for (size_t f = 0; f < frames; ++f) {
        const double s = std::sin(2 * 3.14159265358979323846 * hz * double(f) / kRate);
        for (int c = 0; c < channels; ++c)
            pcm[f * size_t(channels) + size_t(c)] = int16_t(std::lround(s * (c ? rightAmplitude : amplitude) * 32767));
    }
    return pcm;
}

inline rt::Ref<platform::Sound> toneSound(double ms, double hz = 440, double amplitude = 0.5, int channels = 1) {
    return platform::Sound::fromPcm(tone(ms, hz, amplitude, channels), channels, kRate);
}

inline std::vector<uint8_t> toneOgg(double ms, int channels = 1) {
    auto pcm = tone(ms, 440, 0.5, channels);
    return platform::ogg::encode(pcm.data(), pcm.size() / size_t(channels), channels, kRate, 0.4f,
                                 {{"TITLE", "Test Tone"}, {"artist", "Tamblo"}});
}

// Peak levels of the left and right output over some mixed frames.
struct Levels {
    double left = 0, right = 0;
};

// Mixes ms of output (in whole frames) and returns the peaks.
inline Levels mix(double ms) {
    const int frames = int(std::lround(ms * kRate / 1000.0));
    static std::vector<float> buf;
    buf.assign(size_t(frames) * 2, 0.0f);
    platform::audio::render(buf.data(), frames);
    Levels l;
    for (int f = 0; f < frames; ++f) {
        l.left = std::max(l.left, double(std::fabs(buf[size_t(f) * 2])));
        l.right = std::max(l.right, double(std::fabs(buf[size_t(f) * 2 + 1])));
    }
    return l;
}

class LoopbackTest : public ::testing::Test {
protected:
    // A fresh device per test, so nothing plays on from an earlier one.
    void SetUp() override {
        if (!platform::audio::openLoopback(kRate)) GTEST_SKIP() << "OpenAL Soft's loopback device is not available";
    }
    void TearDown() override { platform::audio::close(); }
};

} // namespace audiotest
