// Animation-tool atlas folders come from mods: whatever their two JSON
// files hold, baking ends in frames or a refusal (null, traced), never a
// crash, a hang or memory without bound. The input is Animation.json, a
// line "====", then spritemap.json; the sprite-map image is a fixed 16 × 16.
#include "ChartFuzz.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "platform/bitmap/BitmapData.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/PngEncoder.h"
#include "source/Paths.h"
#include "source/animateatlas/AtlasFrameMaker.h"

#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool imageWritten = [] {
        std::vector<uint32_t> pixels(16 * 16);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 0x010203u);
        const std::vector<uint8_t> png = platform::png::encode(16, 16, pixels.data());
        chartfuzz::writeInput("mods/images/fuzz/spritemap.png", png.data(), png.size());
        return true;
    }();
    (void)imageWritten;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = text.find("\n====\n");
    const std::string_view animation = text.substr(0, cut);
    const std::string_view spritemap = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 6);
    chartfuzz::writeInput("mods/images/fuzz/Animation.json", reinterpret_cast<const uint8_t*>(animation.data()),
                          animation.size());
    chartfuzz::writeInput("mods/images/fuzz/spritemap.json", reinterpret_cast<const uint8_t*>(spritemap.data()),
                          spritemap.size());
    rt::Ref<PxFramesCollection> frames = AtlasFrameMaker::construct("fuzz");
    if (frames) {
        for (const auto& frame : frames->frames->items) {
            // Every baked frame is a picture of its own, at least 1 × 1.
            PxGraphic* graphic = frame->get_parent();
            if (!graphic || !graphic->bitmap || graphic->bitmap->width() < 1 || graphic->bitmap->height() < 1)
                std::abort();
        }
    }
    // Baked frames are cached like any texture: start each input afresh.
    frames = nullptr;
    Paths::currentTrackedAssets.clear();
    BitmapFrontEnd::current().clearCache();
    return 0;
}
