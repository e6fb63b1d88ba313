// A song's tracks come from mods: any bytes must decode to a well-formed
// buffer or to nothing, and the chart editor's waveform drawn from it at
// any section start, tempo and zoom stays on its canvas and in time.
//
// Input: 1 byte choosing the zoom, 1 byte the section, then the Ogg bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBuffer.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Trace.h"
#include "source/editors/ChartingState.h"

namespace {
void quiet(std::string_view) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  rt::setTraceSink(&quiet);
  const double zooms[] = {0.5, 1, 2, 4, 8, 12, 16, 24};
  const double zoom = zooms[data[0] % 8];
  const double start = (data[1] % 8) * 1600.0;
  rt::Ref<platform::audio::AudioBuffer> buffer = platform::audio::AudioBuffer::fromBytes(data + 2, size - 2);
  if (buffer) {
    if (buffer->channels != 1 && buffer->channels != 2) std::abort();
    if (buffer->data.size() % size_t(2 * buffer->channels) != 0) std::abort();
    if (buffer->data.size() > platform::audio::AudioBuffer::kMaxBytes || buffer->sampleRate <= 0) std::abort();
    // A small grid: the rows drawn never pass its bottom.
    const int rows = int(40 * 4 * zoom);
    platform::BitmapData canvas(320, rows, true, 0x00FFFFFF);
    std::vector<ChartingState::WaveformRow> lit;
    ChartingState::drawWaveform(canvas, *buffer, start, 100, 16, zoom, rows, lit);
    for (int x = 0; x < 320; x += 53)
      if (uint32_t p = canvas.getPixel32(x, rows - 1); p != 0x00FFFFFFu && p != 0xFF0000FFu) std::abort();
    // Drawn again from another start over the same canvas: exactly the rows
    // it keeps are lit, as on a clear canvas.
    platform::BitmapData fresh(320, rows, true, 0x00FFFFFF);
    std::vector<ChartingState::WaveformRow> none;
    ChartingState::drawWaveform(canvas, *buffer, start + 800, 100, 16, zoom, rows, lit);
    ChartingState::drawWaveform(fresh, *buffer, start + 800, 100, 16, zoom, rows, none);
    for (int y = 0; y < rows; y += 7)
      for (int x = 0; x < 320; x += 11)
        if (canvas.getPixel32(x, y) != fresh.getPixel32(x, y)) std::abort();
  }
  rt::setTraceSink(nullptr);
  return 0;
}
