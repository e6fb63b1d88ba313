/*
 * Checks BitmapData on the CPU, one rule to a test, by making small bitmaps and reading single
 * pixels back as 0xAARRGGBB values. The early tests fix how pixels are stored, clipped and
 * refused, and the later ones rely on that when they copy, blend, transform and decode. Expected
 * colours are exact, so a change of rounding in the blending or the alpha handling shows up as a
 * failure. PNG input is encoded in memory with stb_image_write, then decoded from bytes and again
 * through a temporary file. Apart from that file, each test builds its own bitmaps and shares no
 * state with the others.
 */
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "runtime/Error.h"
#include "runtime/TraceCapture.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
#undef STB_IMAGE_WRITE_IMPLEMENTATION
#undef STB_IMAGE_WRITE_STATIC
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

namespace platform {
namespace {

TEST(BitmapData, PixelRoundTripIsExactAtEveryAlpha) {
    BitmapData b(4, 4, true, 0);
    // Colour must survive even where alpha is 0 or 1. Storage that multiplied colour by alpha
    // would fail here: at alpha 1, green 0x7F becomes 127/255, rounds to 0 and cannot be brought
    // back.
    const uint32_t samples[] = {0x00000000, 0x01FF7F03, 0x80123456, 0xFEFFFFFF, 0xFF000000, 0x00ABCDEF};
    for (uint32_t c : samples) {
        b.setPixel32(1, 2, c);
        EXPECT_EQ(b.getPixel32(1, 2), c);
    }
    b.setPixel32(0, 0, 0x80123456);
    b.setPixel(0, 0, 0xABCDEF);
    EXPECT_EQ(b.getPixel32(0, 0), 0x80ABCDEFu) << "setPixel keeps alpha";
    EXPECT_EQ(b.getPixel(0, 0), 0xABCDEFu);
    // Outside: reads 0, writes ignored.
    b.setPixel32(4, 0, 0xFFFFFFFF);
    EXPECT_EQ(b.getPixel32(4, 0), 0u);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
}

// A bitmap made without transparency ignores the alpha it is given in the constructor, in
// setPixel32 and in fillRect, and reads back 0xFF each time.
TEST(BitmapData, OpaqueBitmapsKeepFullAlpha) {
    BitmapData b(2, 2, false, 0x00112233);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF112233u);
    b.setPixel32(1, 1, 0x10FFFFFF);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFFFFFFFFu);
    b.fillRect(Rectangle(0, 0, 1, 1), 0);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFF000000u);
}

TEST(BitmapData, FillRectReplacesAndClips) {
    BitmapData b(4, 4, true, 0xFFFFFFFF);
    // The rectangle spans columns -2 to 1 and rows 1 to 10, so after clipping columns 0 and 1 of
    // rows 1 to 3 are filled. The right edge is exclusive, which is why (2, 1) stays white.
    b.fillRect(Rectangle(-2, 1, 4, 10), 0x40FF0000);
    EXPECT_EQ(b.getPixel32(0, 1), 0x40FF0000u) << "replaced, not blended";
    EXPECT_EQ(b.getPixel32(1, 3), 0x40FF0000u);
    EXPECT_EQ(b.getPixel32(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu);
}

TEST(BitmapData, RectanglesThatAreNotFiniteCoverNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The last two have an infinite start and an infinite size: -inf + inf is NaN, so their far
    // edge is not a number even though neither field is NaN.
    const Rectangle rects[] = {{0, 0, nan, 2}, {0, 0, 2, nan}, {nan, 0, 2, 2}, {0, 0, inf, 2},
                               {0, 0, 2, inf}, {-inf, 0, inf, 2}, {0, -inf, 2, inf}};
    for (const Rectangle& r : rects) {
        BitmapData b(4, 4, true, 0xFFFFFFFF);
        b.fillRect(r, 0xFF000000);
        // Zero colour multipliers would turn a covered white pixel black, as the fill above would,
        // so one check of (0, 0) serves both calls.
        b.colorTransform(r, ColorTransform(0, 0, 0, 1));
        EXPECT_EQ(b.getPixel32(0, 0), 0xFFFFFFFFu) << r.x << " " << r.y << " " << r.width << " " << r.height;
        EXPECT_TRUE(b.getPixels(r).empty());
    }
}

// Scripts can hand matrices and points holding NaN to drawing calls; they
// draw nothing (the sanitizer build catches any conversion of NaN to int).
TEST(BitmapData, NotFiniteMatricesAndPointsDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BitmapData src(2, 2, true, 0xFF00FF00), mask(2, 2, true, 0xFF000000);
    // One NaN each, in an otherwise plain identity matrix: first in the scale, then in each
    // translation.
    const Matrix matrices[] = {Matrix(nan, 0, 0, 1, 0, 0), Matrix(1, 0, 0, 1, nan, 0), Matrix(1, 0, 0, 1, 0, nan)};
    for (const Matrix& m : matrices) {
        BitmapData dst(4, 4, true, 0xFFFFFFFF);
        dst.draw(src, &m);
        dst.draw(src, &m, nullptr, BlendMode::NORMAL, nullptr, true);
        EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFFFFFFu);
    }
    BitmapData dst(4, 4, true, 0xFFFFFFFF);
    const Point nanPoint(nan, nan);
    // Unlike a NaN size in fillRect, a NaN position here does not cancel the call. The copy starts
    // at source column 0 and the mask is read from (0, 0); as the mask is opaque, the green
    // arrives unchanged.
    dst.copyPixels(src, Rectangle(nan, 0, 2, 2), Point(0, 0), &mask, &nanPoint, false);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF00FF00u) << "NaN reads as 0";
}

// Sizes no texture could hold are refused with an error the caller can
// catch, before any memory is taken.
TEST(BitmapData, SizesBeyondTheLimitsAreRefused) {
    const int side = BitmapData::maxSide();
    // The cases reach different limits. Side + 1 breaks the limit on one axis only, while 9000 is
    // a permitted side, since a height of 30720 is accepted below, so 9000x9000 has to be refused
    // for its 81 million pixels. 100000 x 100000 also overflows a 32-bit product.
    const std::pair<int, int> refused[] = {{100000, 100000}, {side + 1, 1}, {1, side + 1}, {9000, 9000}};
    for (auto [w, h] : refused) {
        try {
            BitmapData b(w, h);
            ADD_FAILURE() << w << "x" << h << " was made";
        } catch (const rt::Error& e) {
            // The message has to name the requested size, such as "9000x9000", so that whoever
            // catches the error can tell which bitmap was asked for.
            EXPECT_NE(std::string(e.what()).find(std::to_string(w) + "x" + std::to_string(h)), std::string::npos)
                << e.what();
        }
    }
    // The limit itself is allowed: exactly maxSide() pixels wide still works, up to its last
    // column.
    BitmapData edge(side, 1, true, 0xFF102030);
    EXPECT_EQ(edge.getPixel32(side - 1, 0), 0xFF102030u);
    // Taller than a GPU's largest texture: made (the renderer draws it in
    // tiles).
    BitmapData tall(2, 30720, true, 0xFF102030);
    EXPECT_EQ(tall.getPixel32(1, 30719), 0xFF102030u);
}

TEST(BitmapData, CopyPixelsWithAndWithoutMergedAlpha) {
    BitmapData src(3, 1, true, 0);
    src.setPixel32(0, 0, 0x80FF0000);
    src.setPixel32(1, 0, 0x00000000);
    src.setPixel32(2, 0, 0xFF00FF00);

    BitmapData plain(3, 1, true, 0xFF0000FF);
    plain.copyPixels(src, src.rect(), Point(0, 0));
    EXPECT_EQ(plain.getPixel32(0, 0), 0x80FF0000u) << "replaced";
    EXPECT_EQ(plain.getPixel32(1, 0), 0x00000000u);

    BitmapData merged(3, 1, true, 0xFF0000FF);
    merged.copyPixels(src, src.rect(), Point(0, 0), nullptr, nullptr, true);
    // Half red over opaque blue: 128/255 of red, 127/255 of blue.
    EXPECT_EQ(merged.getPixel32(0, 0), 0xFF80007Fu);
    EXPECT_EQ(merged.getPixel32(1, 0), 0xFF0000FFu) << "transparent source leaves the destination";
    EXPECT_EQ(merged.getPixel32(2, 0), 0xFF00FF00u);

    // Half over half: alpha 0.5 + 0.5 × 0.5.
    BitmapData halfDst(1, 1, true, 0x800000FF);
    halfDst.copyPixels(src, Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, nullptr, true);
    // Alpha is 128 + 128 × 127/255 = 191.75, rounded to 0xC0. Colour is divided by that alpha
    // again: red 255 × 128/191.75 gives 0xAA and blue 255 × 63.75/191.75 gives 0x55.
    EXPECT_EQ(halfDst.getPixel32(0, 0), 0xC0AA0055u);
}

TEST(BitmapData, CopyPixelsClipsBothSides) {
    BitmapData src(4, 4, true, 0);
    // Each pixel records its own place, column in green and row in blue, so a copied pixel tells
    // where it came from: 0xFF000103 found at (1, 2) was read from (1, 3).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.setPixel32(x, y, 0xFF000000u | (x << 8) | y);
    BitmapData dst(4, 4, true, 0);
    dst.copyPixels(src, Rectangle(-1, 1, 4, 4), Point(-1, 0));
    // Source column -1 would land at -1: source (0..2, 1..3) lands at
    // (0..2, 0..2).
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000001u);
    EXPECT_EQ(dst.getPixel32(1, 2), 0xFF000103u);
    EXPECT_EQ(dst.getPixel32(2, 0), 0xFF000201u);
    EXPECT_EQ(dst.getPixel32(3, 0), 0u);
    EXPECT_EQ(dst.getPixel32(0, 3), 0u);
    // Overlapping copy within one bitmap reads the original pixels.
    src.copyPixels(src, Rectangle(0, 0, 3, 1), Point(1, 0));
    // Columns 0 to 2 move to 1 to 3 in the same row. Copying left to right in place would spread
    // column 0 over the whole row, and column 3 would then read 0xFF000000 instead of the old
    // column 2.
    EXPECT_EQ(src.getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(src.getPixel32(3, 0), 0xFF000200u);
}

TEST(BitmapData, CopyPixelsThroughAnAlphaBitmap) {
    BitmapData src(2, 1, true, 0xFFFF0000);
    BitmapData mask(3, 1, true, 0);
    mask.setPixel32(1, 0, 0xFF000000);
    mask.setPixel32(2, 0, 0x80000000);
    BitmapData dst(2, 1, true, 0);
    // The point says where reading of the mask starts: destination column 0 uses mask column 1
    // (0xFF) and column 1 uses mask column 2 (0x80). Mask column 0 is transparent, so ignoring the
    // point would lose the first pixel.
    const Point ap(1, 0);
    dst.copyPixels(src, src.rect(), Point(0, 0), &mask, &ap, false);
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0x80FF0000u);
}

TEST(BitmapData, DrawBitmapThroughMatrixWithClip) {
    BitmapData src(2, 2, true, 0);
    src.setPixel32(0, 0, 0xFFFF0000);
    src.setPixel32(1, 0, 0xFF00FF00);
    src.setPixel32(0, 1, 0xFF0000FF);
    src.setPixel32(1, 1, 0x80FFFFFF);
    BitmapData dst(8, 8, true, 0xFF000000);
    // Scaling comes first, so the translation is not doubled: source column x covers destination
    // columns 2x + 1 and 2x + 2, and rows go the same way.
    Matrix m;
    m.scale(2, 2);
    m.translate(1, 1);
    // The clip is in destination pixels. Source column 1 would cover columns 3 and 4, but the clip
    // ends before 4, so only half of it is drawn.
    const Rectangle clip(0, 0, 4, 8);
    dst.draw(src, &m, nullptr, BlendMode::NORMAL, &clip);
    EXPECT_EQ(dst.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(dst.getPixel32(3, 1), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(4, 1), 0xFF000000u) << "clipped";
    EXPECT_EQ(dst.getPixel32(1, 3), 0xFF0000FFu);
    EXPECT_EQ(dst.getPixel32(3, 3), 0xFF808080u) << "half white over black";
    EXPECT_EQ(dst.getPixel32(0, 0), 0xFF000000u);

    // Colour transform and a quarter turn.
    BitmapData turned(2, 2, true, 0);
    // A quarter turn sends (x, y) to (-y, x), which puts the image left of the origin; moving it
    // by 2 brings it back. The centre of the red pixel goes (0.5, 0.5) to (-0.5, 0.5) to (1.5,
    // 0.5), which is pixel (1, 0).
    Matrix r;
    r.rotate(M_PI / 2);
    r.translate(2, 0);
    const ColorTransform onlyRed(1, 0, 0, 1);
    turned.draw(src, &r, &onlyRed);
    EXPECT_EQ(turned.getPixel32(1, 0), 0xFFFF0000u);
    EXPECT_EQ(turned.getPixel32(0, 0), 0xFF000000u) << "blue pixel, blue removed";
    EXPECT_EQ(turned.getPixel32(1, 1), 0xFF000000u);
}

// Per channel, ADD gives 0x40 + 0x80 = 0xC0, and MULTIPLY gives 128 × 128/255 = 64.25, so 0x40. An
// opaque source in ERASE takes away all alpha, and the colour reads as 0 with it.
TEST(BitmapData, DrawBlendModes) {
    BitmapData src(1, 1, true, 0xFF808080);
    BitmapData add(1, 1, true, 0xFF404040);
    add.draw(src, nullptr, nullptr, BlendMode::ADD);
    EXPECT_EQ(add.getPixel32(0, 0), 0xFFC0C0C0u);
    BitmapData mul(1, 1, true, 0xFFFF8000);
    mul.draw(src, nullptr, nullptr, BlendMode::MULTIPLY);
    EXPECT_EQ(mul.getPixel32(0, 0), 0xFF804000u);
    BitmapData erase(1, 1, true, 0xFF123456);
    erase.draw(src, nullptr, nullptr, BlendMode::ERASE);
    EXPECT_EQ(erase.getPixel32(0, 0), 0u);
}

TEST(BitmapData, DrawDisplayObjectOnTheCpuWithoutRenderer) {
    // No GL renderer exists in this test: bitmaps in the tree still draw.
    auto holder = rt::make<Sprite>();
    auto bmp = rt::make<Bitmap>(rt::make<BitmapData>(2, 2, true, 0xFF00FF00));
    bmp->setX(1);
    holder->addChild(bmp);
    BitmapData dst(4, 2, true, 0);
    // No matrix is passed, so the offset comes from the child's own x of 1: the two-pixel bitmap
    // lands on columns 1 and 2.
    dst.draw(*holder);
    EXPECT_EQ(dst.getPixel32(0, 0), 0u);
    EXPECT_EQ(dst.getPixel32(1, 0), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(2, 1), 0xFF00FF00u);
    EXPECT_EQ(dst.getPixel32(3, 0), 0u);
}

TEST(BitmapData, ColorTransformCopyChannelAndBytes) {
    BitmapData b(2, 1, true, 0xFF804020);
    b.colorTransform(Rectangle(0, 0, 1, 1), ColorTransform(0.5, 2, 1, 0.5, 0, 0, 10, 0));
    // Multipliers apply first, then offsets: red 128 × 0.5 = 0x40, green 64 × 2 = 0x80, blue 32 +
    // 10 = 0x2A. Alpha 255 × 0.5 = 127.5 is cut to 0x7F, not rounded up.
    EXPECT_EQ(b.getPixel32(0, 0), 0x7F40802Au);
    EXPECT_EQ(b.getPixel32(1, 0), 0xFF804020u);

    BitmapData mask(2, 1, true, 0);
    mask.setPixel32(0, 0, 0xFF330000);
    // The mask's red replaces alpha and nothing else: 0x33 for the first pixel, 0 for the second,
    // whose colour stays readable under zero alpha.
    b.copyChannel(mask, mask.rect(), Point(0, 0), RED, ALPHA);
    EXPECT_EQ(b.getPixel32(0, 0), 0x3340802Au);
    EXPECT_EQ(b.getPixel32(1, 0), 0x00804020u);

    auto bytes = b.getPixels(Rectangle(0, 0, 2, 1));
    // Bytes come out as alpha, red, green, blue for each pixel, row by row, and setPixels takes
    // the same order.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x33, 0x40, 0x80, 0x2A, 0x00, 0x80, 0x40, 0x20}));
    BitmapData c(2, 1, true, 0);
    c.setPixels(c.rect(), bytes.data(), bytes.size());
    EXPECT_EQ(c.getPixel32(0, 0), b.getPixel32(0, 0));
    EXPECT_EQ(c.getPixel32(1, 0), b.getPixel32(1, 0));
    // Short input stops early.
    BitmapData d(2, 1, true, 0xFFFFFFFF);
    // Five bytes hold one pixel and a single byte of the next. The incomplete pixel is left alone
    // entirely, alpha included.
    d.setPixels(d.rect(), bytes.data(), 5);
    EXPECT_EQ(d.getPixel32(0, 0), 0x3340802Au);
    EXPECT_EQ(d.getPixel32(1, 0), 0xFFFFFFFFu);
}

TEST(BitmapData, CloneDisposeAndVersion) {
    auto b = rt::make<BitmapData>(3, 2, true, 0x11223344);
    // The version must rise on a write to this bitmap and stay put when its clone is written, so
    // the two share neither pixels nor counter.
    const auto v0 = b->version();
    auto c = b->clone();
    c->setPixel32(0, 0, 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0x11223344u) << "clone is independent";
    EXPECT_EQ(b->version(), v0);
    b->setPixel32(1, 1, 1);
    EXPECT_GT(b->version(), v0);
    b->dispose();
    EXPECT_TRUE(b->disposed());
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    b->fillRect(Rectangle(0, 0, 3, 2), 0);
    b->setPixel32(0, 0, 5);
    // The check below reads (1, 0) because (0, 0) of the clone was already set to 0 above and
    // could not show whether anything was copied.
    c->copyPixels(*b, Rectangle(0, 0, 3, 2), Point(0, 0));
    EXPECT_EQ(c->getPixel32(1, 0), 0x11223344u) << "copying from a disposed bitmap does nothing";
}

// Write callback for stb_image_write: ctx is the vector passed along with the function. The bytes
// are copied out during the call, so nothing depends on the encoder's buffer afterwards.
void appendBytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

TEST(BitmapData, DecodesPngFromBytesAndFile) {
    // Input is in R, G, B, A order while getPixel32 puts alpha on top: 10, 20, 30, 40 reads as
    // 0x280A141E. The third pixel has alpha 0 and must still keep its blue.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    std::vector<uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(&appendBytes, &png, 2, 2, 4, rgba, 8));
    auto b = BitmapData::fromBytes(png.data(), png.size());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width(), 2);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel32(1, 0), 0x8000FF00u);
    EXPECT_EQ(b->getPixel32(0, 1), 0x000000FFu);
    EXPECT_EQ(b->getPixel32(1, 1), 0x280A141Eu);

    const auto path = std::filesystem::temp_directory_path() / ("tamblo_bitmap_" + std::to_string(::getpid()) + ".png");
    {
        // The enclosing block closes the stream, so the bytes are flushed to disk before fromFile
        // opens the path.
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    auto fromFile = BitmapData::fromFile(path.string());
    // Removed before the assertion, which leaves the test at once when it fails and would
    // otherwise leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->getPixel32(1, 1), 0x280A141Eu);

    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(BitmapData::fromBytes(junk, sizeof junk));
    EXPECT_FALSE(BitmapData::fromFile("/nonexistent/file.png"));
}

std::vector<uint8_t> encodePng(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0x7F), png;
    stbi_write_png_to_func(&appendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

TEST(BitmapData, RefusesAllButWholePngsWithTheReasonAndTheFile) {
    // A PNG header claiming 12000 x 12000: refused from the header alone.
    std::vector<uint8_t> huge = encodePng(2, 2);
    // 12000 is 0x2EE0, stored big-endian. In a PNG the width sits at byte 16 and the height at 20,
    // after the 8-byte signature and the header chunk's length and type. The chunk's checksum is
    // not updated, and the expected reason is still the size.
    const uint8_t side[] = {0, 0, 0x2E, 0xE0};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    const std::vector<uint8_t> whole = encodePng(8, 8);
    // The signature (8 bytes) and the whole header chunk (25) make 33, so the header is intact but
    // no pixel data follows.
    const std::vector<uint8_t> cutAfterHeader(whole.begin(), whole.begin() + 33);
    // Twenty bytes take the 12-byte end chunk and 8 bytes of the data chunk before it: its
    // checksum and its last four data bytes.
    const std::vector<uint8_t> cutInPixels(whole.begin(), whole.end() - 20);
    // 16-bit PNM of one pixel, and a TGA header without its pixels.
    const std::string pnm = std::string("P5 1 1 256\n") + '\0' + '\0';
    const uint8_t tga[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0x20, 32, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"huge", huge, "too large (12000x12000)"},
        {"junk", {1, 2, 3, 4, 5}, "not a PNG"},
        {"pnm16", std::vector<uint8_t>(pnm.begin(), pnm.end()), "not a PNG"},
        {"tga", std::vector<uint8_t>(tga, tga + sizeof tga), "not a PNG"},
        {"cut-after-header", cutAfterHeader, "ends early"},
        {"cut-in-pixels", cutInPixels, "ends early"},
    };
    const auto path = std::filesystem::temp_directory_path() / ("tamblo_refused_image_" + std::to_string(::getpid()) + ".bin");
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BitmapData::fromBytes(c.bytes.data(), c.bytes.size(), true, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;

        {
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        // Made anew for each case and after the fromBytes call, so the single line counted below
        // can only come from fromFile. That function reports its reason in the trace, together
        // with the path, where fromBytes fills the error string.
        rt::testing::TraceCapture trace;
        EXPECT_FALSE(BitmapData::fromFile(path.string())) << c.name;
        ASSERT_EQ(trace.lines().size(), 1u) << c.name;
        EXPECT_NE(trace.lines()[0].find(path.string()), std::string::npos) << trace.lines()[0];
        EXPECT_NE(trace.lines()[0].find(c.reason), std::string::npos) << trace.lines()[0];
    }
    std::filesystem::remove(path);
    // The uncut 8x8 image decodes, which shows that its two shortened copies were refused because
    // of the cut.
    EXPECT_TRUE(BitmapData::fromBytes(whole.data(), whole.size()));
}

} // namespace
} // namespace platform
