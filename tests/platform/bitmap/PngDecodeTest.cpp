// PNG files put together chunk by chunk, for the shapes an encoder of our
// own never writes: empty pixel chunks, interlacing, palettes with
// transparency, 16-bit grey, checksums that do not match.
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// Works bit by bit from the low end and returns the register without the final inversion, which
// chunk() applies with ~.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return crc;
}

// Highest byte first, the order PNG uses for lengths, sizes and checksums and zlib for its closing
// sum.
void put32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the body alone, while the checksum covers type and body. The type must have at
// least four characters. With goodCrc false the lowest checksum bit is flipped, so it is sure not
// to match.
void chunk(Bytes& out, const char* type, const Bytes& body, bool goodCrc = true) {
    put32(out, static_cast<uint32_t>(body.size()));
    const size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = ~crc32(out.data() + from, out.size() - from);
    put32(out, goodCrc ? crc : crc ^ 1);
}

// The scanlines (filter byte first) as one stored zlib block.
Bytes zlibStored(const Bytes& raw) {
    // After the two zlib header bytes, 0x01 marks a final stored block. Its length follows low
    // byte first, then the complement: 18 bytes give 12 00 ED FF. The length has 16 bits, so raw
    // must stay below 65536 bytes.
    Bytes z = {0x78, 0x01, 0x01, static_cast<uint8_t>(raw.size()), static_cast<uint8_t>(raw.size() >> 8),
               static_cast<uint8_t>(~raw.size()), static_cast<uint8_t>(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    // Adler-32 over the uncompressed bytes, with a starting at 1. Unlike the block length it is
    // written high byte first.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

// A picture described by its header fields and unfiltered rows. Nothing checks that they agree, so
// a test can describe a broken file. The defaults mean 2 x 2 RGBA at 8 bits: 9 bytes a row with
// the filter byte, 18 in all.
struct Png {
    uint32_t width = 2, height = 2;
    uint8_t depth = 8, colour = 6, interlace = 0;
    Bytes palette, transparency, scanlines;
    bool emptyPixelChunkFirst = false, pixels = true, goodCrc = true;

    Bytes bytes() const {
        Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        Bytes ihdr;
        put32(ihdr, width);
        put32(ihdr, height);
        ihdr.insert(ihdr.end(), {depth, colour, 0, 0, interlace});
        chunk(out, "IHDR", ihdr);
        // The palette must come before its transparency, and both before the pixels, or a decoder
        // could not resolve the indexes.
        if (!palette.empty()) chunk(out, "PLTE", palette);
        if (!transparency.empty()) chunk(out, "tRNS", transparency);
        if (emptyPixelChunkFirst) chunk(out, "IDAT", {});
        // Only this chunk can get a wrong checksum; the others stay valid, so a failure points at
        // the pixels.
        if (pixels) chunk(out, "IDAT", zlibStored(scanlines), goodCrc);
        chunk(out, "IEND", {});
        return out;
    }
};

TEST(PngDecode, DecodesEveryLayoutTheGameMeetsToStraightArgb) {
    struct Case {
        const char* name;
        Png png;
        std::vector<uint32_t> argb; // row by row
    };
    Png rgba;
    // The third pixel is blue with alpha 0 and must come back as 0x000000FF: straight colour
    // survives even where nothing shows.
    rgba.scanlines = {0, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 255, 0, 10, 20, 30, 40};
    Png emptyFirst = rgba;
    emptyFirst.emptyPixelChunkFirst = true;
    Png badCrc = rgba;
    badCrc.goodCrc = false;
    // Adam7 on 2 x 2: (0,0) in the first pass, (1,0) in the sixth, the
    // second row in the seventh.
    Png interlaced = rgba;
    interlaced.interlace = 1;
    // Each pass that holds pixels has its own filter byte, so there are three of them and 19 bytes
    // instead of 18.
    interlaced.scanlines = {0, 255, 0, 0, 255, 0, 0, 255, 0, 128, 0, 0, 0, 255, 0, 10, 20, 30, 40};
    Png palette;
    palette.colour = 3;
    palette.palette = {255, 0, 0, 0, 0, 255};
    // One alpha for two colours: entry 0 becomes 0x40FF0000, and entry 1, which has none, stays
    // opaque.
    palette.transparency = {64};
    palette.scanlines = {0, 0, 1, 0, 1, 0};
    Png grey16;
    grey16.colour = 0;
    grey16.depth = 16;
    grey16.width = 1;
    grey16.height = 1;
    // The sample is 0x807F. Its high byte is 0x80, and so is 32895 / 257 = 127.996 when rounded;
    // cutting off the fraction would give 0x7F.
    grey16.scanlines = {0, 0x80, 0x7F};
    const Case cases[] = {
        {"rgba", rgba, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0x280A141Eu}},
        {"empty pixel chunk before the pixels", emptyFirst, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0x280A141Eu}},
        {"pixel chunk checksum off", badCrc, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0x280A141Eu}},
        {"interlaced", interlaced, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0x280A141Eu}},
        {"palette with transparency", palette, {0x40FF0000u, 0xFF0000FFu, 0xFF0000FFu, 0x40FF0000u}},
        {"16-bit grey", grey16, {0xFF808080u}},
    };
    for (const Case& c : cases) {
        const Bytes bytes = c.png.bytes();
        std::string error;
        auto b = BitmapData::fromBytes(bytes.data(), bytes.size(), true, &error);
        ASSERT_TRUE(b) << c.name << ": " << error;
        // Checked before the loop below, which indexes the expected pixels by the decoded size.
        ASSERT_EQ(static_cast<size_t>(b->width() * b->height()), c.argb.size()) << c.name;
        for (int i = 0; i < b->width() * b->height(); ++i)
            EXPECT_EQ(b->getPixel32(i % b->width(), i / b->width()), c.argb[static_cast<size_t>(i)])
                << c.name << " pixel " << i;
    }
}

TEST(PngDecode, RefusesPixelChunksThatHoldNothing) {
    // Only an empty pixel chunk: nothing to inflate.
    Png empty;
    empty.emptyPixelChunkFirst = true;
    empty.pixels = false;
    // Fewer scanlines than the header's height.
    Png short_;
    // One row of 9 bytes where the header calls for 18. The zlib stream and its checksums are
    // valid, so only the missing row can cause the refusal.
    short_.scanlines = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (const Png& png : {empty, short_}) {
        const Bytes bytes = png.bytes();
        std::string error;
        EXPECT_FALSE(BitmapData::fromBytes(bytes.data(), bytes.size(), true, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PngDecode, NoSideBeyond16384IsDecodedWhateverTheGpuTakes) {
    const int oldSide = BitmapData::maxSide();
    // The limit is shared by all bitmaps. It is raised past 16385 so that it cannot be what
    // refuses the picture, and put back at the end for later tests.
    BitmapData::setMaxSide(32768);
    Png wide;
    wide.width = 16385;
    wide.height = 1;
    wide.colour = 0;
    // The filter byte and all 16385 grey samples are there, so the data is not too short.
    wide.scanlines = Bytes(1 + 16385, 0);
    const Bytes bytes = wide.bytes();
    std::string error;
    EXPECT_FALSE(BitmapData::fromBytes(bytes.data(), bytes.size(), true, &error));
    EXPECT_FALSE(error.empty());
    BitmapData::setMaxSide(oldSide);
}

TEST(PngDecode, GivesTheGpuItsPremultipliedBytesOnceAndOnlyForUnchangedPixels) {
    Png rgba;
    rgba.scanlines = {0, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 255, 0, 10, 20, 30, 40};
    const Bytes bytes = rgba.bytes();
    auto b = BitmapData::fromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(b);
    ASSERT_TRUE(b->hasPremultiplied());
    const auto gpu = b->takePremultiplied();
    // R, G, B scaled by alpha and rounded, as every other upload converts.
    const Bytes expected = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 2, 3, 5, 40};
    EXPECT_EQ(Bytes(gpu.begin(), gpu.end()), expected);
    // The first take hands the bytes over, which leaves nothing for a second.
    EXPECT_TRUE(b->takePremultiplied().empty());

    // Opaque bitmaps read every alpha as full.
    auto opaque = BitmapData::fromBytes(bytes.data(), bytes.size(), false);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->getPixel32(0, 1), 0xFF0000FFu);
    // The third pixel starts at byte 8 and its blue is two further on. It stays 255 because the
    // file's alpha of 0 is not applied.
    EXPECT_EQ(opaque->takePremultiplied()[8 + 2], 255);

    // A pixel written after decoding: the bytes made while decoding are stale.
    auto changed = BitmapData::fromBytes(bytes.data(), bytes.size());
    changed->setPixel32(0, 0, 0xFF00FF00u);
    EXPECT_FALSE(changed->hasPremultiplied());
    EXPECT_TRUE(changed->takePremultiplied().empty());
}

} // namespace
} // namespace platform
