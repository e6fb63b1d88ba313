// Textures made ahead of their first draw: what a draw then shows is what it
// would have shown uploading the bitmap itself, a texture goes in parts
// within the frame's budget, and a bitmap gone before its turn costs nothing.
#include "GLTestSupport.h"

#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PreparedImages.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Textures.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace texture_upload_test {

using platform::Bitmap;
using platform::BitmapData;
using platform::Sprite;
using platform::testing::GLTest;
namespace fs = std::filesystem;

// A w x h picture with its own colour and alpha in every pixel, as PNG bytes.
std::vector<uint8_t> picturePng(int w, int h) {
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t alpha = i % 3 == 0 ? 0xFF : 0x40 + static_cast<uint32_t>(i * 37 % 0xB0);
        argb[i] = (alpha << 24) | static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);
    }
    return platform::png::encode(static_cast<uint32_t>(w), static_cast<uint32_t>(h), argb.data());
}

// Decoded as a loaded image is: with the premultiplied bytes for the GPU.
rt::Ref<BitmapData> picture(int w, int h) {
    const std::vector<uint8_t> png = picturePng(w, h);
    return BitmapData::fromBytes(png.data(), png.size());
}

bool current(const BitmapData& b) { return b.texture.id && b.texture.version == b.version(); }

class TextureUploadTest : public GLTest {
protected:
    void TearDown() override {
        if (renderer()) {
            renderer()->setUploadBudget(size_t{4} << 20);
            while (renderer()->queuedUploads()) renderer()->uploadQueued();
        }
        platform::images::dropPrepared();
    }

    std::vector<uint32_t> drawn(const rt::Ref<BitmapData>& b) {
        auto root = rt::make<Sprite>();
        root->addChild(rt::make<Bitmap>(b));
        return toArgb(renderer()->renderToPixels(*root, b->width(), b->height()));
    }
};

TEST_F(TextureUploadTest, ATextureMadeAheadInPartsDrawsAsTheDrawsOwnUpload) {
    constexpr int kW = 9, kH = 7;
    const std::vector<uint32_t> expected = drawn(picture(kW, kH));

    // Three rows a frame: the texture is whole on the third.
    auto ahead = picture(kW, kH);
    renderer()->setUploadBudget(kW * 4 * 3);
    renderer()->prepareTexture(*ahead);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(current(*ahead));
        renderer()->uploadQueued();
    }
    EXPECT_TRUE(current(*ahead));
    EXPECT_EQ(renderer()->queuedUploads(), 0u);
    EXPECT_FALSE(ahead->hasPremultiplied()) << "the GPU holds the bytes now";
    EXPECT_EQ(drawn(ahead), expected);

    // Drawn while only partly sent: the draw sends it whole, and its turn
    // in the queue then costs nothing (the bitmap behind it gets the budget).
    auto partly = picture(kW, kH);
    auto behind = picture(kW, 3);
    renderer()->prepareTexture(*partly);
    renderer()->prepareTexture(*behind);
    renderer()->uploadQueued();
    EXPECT_FALSE(current(*partly));
    EXPECT_EQ(drawn(partly), expected);
    renderer()->uploadQueued();
    EXPECT_TRUE(current(*behind));
    EXPECT_EQ(renderer()->queuedUploads(), 0u);

    // Changed after its texture was made ahead: a draw shows the change.
    ahead->setPixel32(0, 0, 0xFF00FF00);
    EXPECT_EQ(drawn(ahead)[0], 0xFF00FF00u);
}

TEST_F(TextureUploadTest, BitmapsGoneBeforeTheirTurnAreNeverUploaded) {
    auto freed = picture(8, 8);
    auto disposed = picture(8, 8);
    auto kept = picture(4, 4);
    // Room for the last one only: the two before it must take none of it.
    renderer()->setUploadBudget(4 * 4 * 4);
    renderer()->prepareTexture(*freed);
    renderer()->prepareTexture(*disposed);
    renderer()->prepareTexture(*kept);
    freed = nullptr;
    disposed->dispose();
    renderer()->uploadQueued();
    EXPECT_EQ(renderer()->queuedUploads(), 0u);
    EXPECT_TRUE(current(*kept));
    EXPECT_EQ(disposed->texture.id, 0u);
}

// The frame loop's own part: images decoded ahead on the worker get their
// textures from the frames drawn meanwhile, and the loader then takes the
// very bitmap whose texture is made.
TEST_F(TextureUploadTest, ImagesDecodedAheadGetTheirTexturesFromTheFramesBeforeTheyAreTaken) {
    const fs::path dir = fs::temp_directory_path() / ("tamblo_texture_upload_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "ahead.png").string();
    const std::vector<uint8_t> png = picturePng(6, 5);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));

    platform::images::prepare({file});
    platform::images::finishPrepared();
    auto stage = rt::make<platform::Stage>(8, 8, 0xFF000000);
    renderStage(*stage);
    rt::Ref<BitmapData> taken = BitmapData::fromFile(file);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(current(*taken));
    EXPECT_EQ(drawn(taken), drawn(picture(6, 5)));

    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Every channel value under every alpha, each channel of a pixel its own
// value so that a swapped or shifted channel shows; from an odd start and
// with an odd count, so pixels also go through one at a time.
TEST(PremultipliedBytes, EveryChannelUnderEveryAlphaRoundsToNearest) {
    std::vector<uint32_t> argb;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t v = 0; v < 256; ++v)
            argb.push_back((a << 24) | (v << 16) | ((255 - v) << 8) | ((v * 7 + a) & 0xFF));
    auto expected = [](uint32_t c) {
        const uint32_t a = c >> 24;
        auto scaled = [a](uint32_t v) { return static_cast<uint8_t>((v * a + 127) / 255); };
        return std::vector<uint8_t>{scaled((c >> 16) & 0xFF), scaled((c >> 8) & 0xFF), scaled(c & 0xFF),
                                    static_cast<uint8_t>(a)};
    };
    for (size_t from : {size_t{0}, size_t{1}}) {
        const size_t n = argb.size() - from - (from ? 2 : 0);
        std::vector<uint8_t> out(n * 4 + 4, 0xAB);
        platform::gl::toPremultipliedRgba(argb.data() + from, n, out.data());
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i)
            if (std::vector<uint8_t>(out.begin() + 4 * i, out.begin() + 4 * i + 4) != expected(argb[from + i]) &&
                wrong++ < 3)
                ADD_FAILURE() << "pixel " << std::hex << argb[from + i] << " from " << from;
        EXPECT_EQ(wrong, 0u) << "from " << from;
        EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), std::vector<uint8_t>(4, 0xAB)) << "written past the end";
    }
}

} // namespace texture_upload_test
