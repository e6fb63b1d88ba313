// Decoding the game's largest generated atlas (assets/images/speech_bubble.png,
// 3264 x 3982; run from the build's bin/ folder) into what drawing it needs:
// the bitmap's straight ARGB pixels and the premultiplied RGBA bytes the GPU
// takes. Both paths end with the same pixels and the same bytes.
//
//   BM_DecodeAtlasStbPath: the baseline, the path images took before: stb's
//                          decoder into its own RGBA buffer, a zero-filled
//                          bitmap written pixel by pixel from it, then the
//                          upload's premultiplying pass over the bitmap.
//   BM_DecodeAtlas:        BitmapData::fromBytes: the untrusted-input decoder
//                          writing each row into the bitmap, turned into ARGB
//                          and premultiplied bytes while it is in cache.
//                          Goal: faster than the baseline.
//   BM_InflateStb / BM_InflateSpng: the two decoders alone, to RGBA bytes in
//                          a buffer of their own, for which decoder is faster.
#include "platform/bitmap/BitmapData.h"

#include <benchmark/benchmark.h>
#include <spng.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>
#include <vector>

namespace {

const std::vector<uint8_t>& atlas() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in("assets/images/speech_bubble.png", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

bool haveAtlas(benchmark::State& state) {
    if (!atlas().empty()) return true;
    state.SkipWithError("no generated atlas (run from bin/)");
    return false;
}

void pixelCounter(benchmark::State& state, int64_t pixels) {
    state.counters["pixels"] = static_cast<double>(pixels);
    state.SetItemsProcessed(state.iterations() * pixels);
}

void BM_DecodeAtlasStbPath(benchmark::State& state) {
    if (!haveAtlas(state)) return;
    const auto& png = atlas();
    int64_t pixels = 0;
    for (auto _ : state) {
        int w = 0, h = 0, comp = 0;
        stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &comp, 4);
        auto bmp = rt::make<platform::BitmapData>(w, h, true, 0);
        uint32_t* p = bmp->mutablePixels();
        const size_t n = static_cast<size_t>(w) * h;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = rgba + i * 4;
            p[i] = (uint32_t{s[3]} << 24) | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
        }
        stbi_image_free(rgba);
        std::vector<uint8_t> gpu(n * 4);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = p[i], a = c >> 24;
            gpu[i * 4 + 0] = static_cast<uint8_t>((((c >> 16) & 0xFF) * a + 127) / 255);
            gpu[i * 4 + 1] = static_cast<uint8_t>((((c >> 8) & 0xFF) * a + 127) / 255);
            gpu[i * 4 + 2] = static_cast<uint8_t>(((c & 0xFF) * a + 127) / 255);
            gpu[i * 4 + 3] = static_cast<uint8_t>(a);
        }
        benchmark::DoNotOptimize(gpu.data());
        pixels = static_cast<int64_t>(n);
    }
    pixelCounter(state, pixels);
}
BENCHMARK(BM_DecodeAtlasStbPath)->Unit(benchmark::kMillisecond);

void BM_DecodeAtlas(benchmark::State& state) {
    if (!haveAtlas(state)) return;
    const auto& png = atlas();
    int64_t pixels = 0;
    for (auto _ : state) {
        auto bmp = platform::BitmapData::fromBytes(png.data(), png.size());
        if (!bmp) {
            state.SkipWithError("the atlas did not decode");
            return;
        }
        auto gpu = bmp->takePremultiplied();
        benchmark::DoNotOptimize(gpu.data());
        pixels = int64_t{bmp->width()} * bmp->height();
    }
    pixelCounter(state, pixels);
}
BENCHMARK(BM_DecodeAtlas)->Unit(benchmark::kMillisecond);

void BM_InflateStb(benchmark::State& state) {
    if (!haveAtlas(state)) return;
    const auto& png = atlas();
    int64_t pixels = 0;
    for (auto _ : state) {
        int w = 0, h = 0, comp = 0;
        stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &comp, 4);
        benchmark::DoNotOptimize(rgba);
        stbi_image_free(rgba);
        pixels = int64_t{w} * h;
    }
    pixelCounter(state, pixels);
}
BENCHMARK(BM_InflateStb)->Unit(benchmark::kMillisecond);

void BM_InflateSpng(benchmark::State& state) {
    if (!haveAtlas(state)) return;
    const auto& png = atlas();
    int64_t pixels = 0;
    for (auto _ : state) {
        spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
        spng_set_crc_action(ctx, SPNG_CRC_USE, SPNG_CRC_USE);
        spng_set_png_buffer(ctx, png.data(), png.size());
        size_t size = 0;
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
        // Unset, as stb's own buffer is.
        std::vector<uint8_t, platform::BitmapData::DefaultInit<uint8_t>> out(size);
        spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        benchmark::DoNotOptimize(out.data());
        spng_ctx_free(ctx);
        pixels = static_cast<int64_t>(size / 4);
    }
    pixelCounter(state, pixels);
}
BENCHMARK(BM_InflateSpng)->Unit(benchmark::kMillisecond);

} // namespace
