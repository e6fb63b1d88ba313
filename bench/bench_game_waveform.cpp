// The chart editor's waveform over a 3-minute stereo track at 44.1 kHz
// (made once, in memory). Goal: a redraw of one section, with the upload
// of what shows, under 8 ms at every zoom.
//
//   BM_DecodeTrack:          the track decoded into the editor's buffer
//                            (16-bit little-endian, interleaved).
//   BM_DecodeBareVorbisfile: baseline: libvorbisfile's own decode of the
//                            same bytes into one buffer, nothing else.
//   BM_WaveformRedraw/<zoom index>: what the editor does when the section
//                            or track changes: its canvas, as tall as the
//                            grid, with each row written where the new
//                            picture differs from the last, and the rows
//                            on screen (720 of them, the section's top)
//                            read out as a texture upload reads them,
//                            into a staging buffer.
//   BM_WaveformNewCanvas/<zoom index>: the same after a zoom change: a
//                            fresh transparent canvas of the new height.
//   BM_MinMaxScanBaseline/<zoom index>: baseline: the same samples
//                            scanned for each row's smallest and largest
//                            value, into a plain array.
//
// Release tree, load about 50-75 on 15 cores: decode 192 ms beside the
// bare decode's 198 ms; a redraw 0.6 ms at zoom 0.5 up to 3.9 ms at zoom 24
// (goal met), beside a bare scan of 0.13-0.17 ms: what is left is writing
// the rows' pixels. A fresh canvas was 9-10 ms at zoom 24 before rows were
// written only where they change. The first redraw after a zoom change
// makes a new canvas: 32 ms at zoom 24 (40 MB of new memory, most of it
// the kernel's first touch of its pages), under 5 ms at every other zoom.
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/OggEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Trace.h"
#include "source/editors/ChartingState.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kStepMs = 100;  // 150 beats a minute
const double kZooms[] = {0.5, 1, 2, 4, 8, 12, 16, 24};

// Three minutes of two detuned tones with a beat pulse: a track whose rows
// all differ.
const std::vector<uint8_t>& track() {
    static const std::vector<uint8_t> bytes = [] {
        rt::setTraceSink([](std::string_view) {});
        const size_t frames = size_t(kRate) * 180;
        std::vector<int16_t> pcm(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            const double pulse = 0.5 + 0.5 * std::cos(2 * M_PI * 2.5 * t);
            pcm[2 * i] = int16_t(14000 * pulse * std::sin(2 * M_PI * 220 * t));
            pcm[2 * i + 1] = int16_t(14000 * pulse * std::sin(2 * M_PI * 221.5 * t));
        }
        return platform::ogg::encode(pcm.data(), frames, 2, kRate, 0.2f);
    }();
    return bytes;
}

const platform::audio::AudioBuffer& decoded() {
    static rt::Ref<platform::audio::AudioBuffer> buffer =
        platform::audio::AudioBuffer::fromBytes(track().data(), track().size());
    return *buffer;
}

void BM_DecodeTrack(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = track();
    for (auto _ : state) {
        rt::Ref<platform::audio::AudioBuffer> buffer = platform::audio::AudioBuffer::fromBytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(buffer->data.data());
    }
}

struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

void BM_DecodeBareVorbisfile(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = track();
    std::vector<char> out(size_t(kRate) * 181 * 4);
    for (auto _ : state) {
        Memory memory{&bytes};
        OggVorbis_File vf;
        ov_open_callbacks(&memory, &vf, nullptr, 0, {readMemory, nullptr, nullptr, nullptr});
        size_t at = 0;
        int section = 0;
        for (long got = 1; got > 0 && at < out.size(); at += size_t(got))
            got = ov_read(&vf, out.data() + at, int(std::min<size_t>(out.size() - at, 1 << 16)), 0, 2, 1, &section);
        ov_clear(&vf);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(at);
    }
}

// A section a minute in (the 38th at 1600 ms each).
constexpr double kSectionStart = 37 * 1600.0;

// The section changed: the canvas of the grid's size cleared where the
// last picture lies, the rows drawn, what shows read out.
void BM_WaveformRedraw(benchmark::State& state) {
    const platform::audio::AudioBuffer& buffer = decoded();
    const double zoom = kZooms[state.range(0)];
    const int rows = int(40 * 32 * zoom);
    std::vector<uint32_t> staging(size_t(320) * 720);
    platform::BitmapData canvas(320, rows, true, 0x00FFFFFF);
    std::vector<ChartingState::WaveformRow> lit;
    ChartingState::drawWaveform(canvas, buffer, kSectionStart, kStepMs, 16, zoom, rows, lit);
    int64_t section = 0;
    for (auto _ : state) {
        // Two sections by turns, so each redraw draws a different picture.
        const double start = kSectionStart + 1600.0 * double(section++ % 2);
        ChartingState::drawWaveform(canvas, buffer, start, kStepMs, 16, zoom, rows, lit);
        const int shown = std::min(rows, 720);
        std::memcpy(staging.data(), canvas.pixels(), size_t(320) * size_t(shown) * 4);
        benchmark::DoNotOptimize(staging.data());
    }
    state.counters["rows"] = rows;
}

// The zoom changed: a fresh canvas of the new height, then the same.
void BM_WaveformNewCanvas(benchmark::State& state) {
    const platform::audio::AudioBuffer& buffer = decoded();
    const double zoom = kZooms[state.range(0)];
    const int rows = int(40 * 32 * zoom);
    std::vector<uint32_t> staging(size_t(320) * 720);
    for (auto _ : state) {
        platform::BitmapData canvas(320, rows, true, 0x00FFFFFF);
        std::vector<ChartingState::WaveformRow> lit;
        ChartingState::drawWaveform(canvas, buffer, kSectionStart, kStepMs, 16, zoom, rows, lit);
        const int shown = std::min(rows, 720);
        std::memcpy(staging.data(), canvas.pixels(), size_t(320) * size_t(shown) * 4);
        benchmark::DoNotOptimize(staging.data());
    }
    state.counters["rows"] = rows;
}

void BM_MinMaxScanBaseline(benchmark::State& state) {
    const platform::audio::AudioBuffer& buffer = decoded();
    const double zoom = kZooms[state.range(0)];
    const int rows = int(40 * 32 * zoom);
    const size_t perRow = std::max<size_t>(1, size_t(kStepMs * 16 * 1.1 / 16 / zoom));
    const size_t first = size_t(kSectionStart * 44.0875);
    const auto* samples = reinterpret_cast<const int16_t*>(buffer.data.data());
    const size_t frames = buffer.data.size() / 4;
    std::vector<int16_t> lo(static_cast<size_t>(rows)), hi(static_cast<size_t>(rows));
    for (auto _ : state) {
        size_t f = first;
        for (int r = 0; r < rows && f < frames; ++r) {
            int16_t a = 0, b = 0;
            for (size_t k = 0; k < perRow && f < frames; ++k, ++f) {
                a = std::min(a, samples[2 * f]);
                b = std::max(b, samples[2 * f]);
            }
            lo[size_t(r)] = a;
            hi[size_t(r)] = b;
        }
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
}

} // namespace

BENCHMARK(BM_DecodeBareVorbisfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformRedraw)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformNewCanvas)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinMaxScanBaseline)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
