#pragma once
// Sprites without a window: a 1280 × 720 game with a fresh camera front end
// and bitmap cache, tile rendering, seeded randomness. Atlases are built in
// code: named frames of one size laid out in a row over a graphic whose
// frame i is filled with a colour of its own.
#include "pixie/CameraFixture.h"
#include "pixie/graphics/GraphicsFixture.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/EngineImages.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace pixietest {

class SpriteWorld {
public:
    void setUp() {
        cameras_.setUp();
        graphics_.setUp();
        // The engine's default image, as the game's default manifest lists it.
        savedLibrary_ = platform::assets::getLibrary("default");
        platform::Manifest manifest{"default", {{platform::engine_images::kLogoPath, "IMAGE", "",
                                                 platform::engine_images::kLogoResource}}};
        platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(manifest, "./"));
    }
    void tearDown() {
        if (savedLibrary_) platform::assets::registerLibrary("default", savedLibrary_);
        else platform::assets::unregisterLibrary("default");
        graphics_.tearDown();
        cameras_.tearDown();
    }

private:
    CameraWorld cameras_;
    graphicstest::GraphicsWorld graphics_;
    std::shared_ptr<platform::AssetLibrary> savedLibrary_;
};

// The colour frame i of a generated atlas is filled with.
inline uint32_t frameColor(int i) { return 0xFF000000u | uint32_t(i * 16 + 8) << 16 | uint32_t(255 - i * 8) << 8 | 0x40; }

// Frames named as given, each w × h, side by side in one cached graphic.
inline rt::Ref<PxFramesCollection> makeAtlas(const std::vector<std::string>& names, int w = 8, int h = 8,
                                             const std::string& key = "atlas") {
    const int n = static_cast<int>(names.size());
    auto bitmap = rt::make<platform::BitmapData>(w * (n ? n : 1), h, true, 0);
    for (int i = 0; i < n; ++i) bitmap->fillRect(platform::Rectangle(i * w, 0, w, h), frameColor(i));
    auto graphic = PxG::bitmap->add(rt::Dynamic(bitmap), false, key);
    auto atlas = rt::make<PxFramesCollection>(graphic.get(), PxFrameCollectionType::ATLAS());
    for (int i = 0; i < n; ++i)
        atlas->addAtlasFrame(PxRect::get(i * w, 0, w, h), PxPoint::get(w, h), PxPoint::get(0, 0), names[i]);
    return atlas;
}

inline rt::Ref<rt::Array> ints(std::initializer_list<int> values) {
    auto list = rt::make<rt::Array>();
    for (int v : values) list->push(rt::Dynamic(v));
    return list;
}

inline rt::Ref<rt::Array> texts(std::initializer_list<const char*> values) {
    auto list = rt::make<rt::Array>();
    for (const char* v : values) list->push(rt::Dynamic(std::string(v)));
    return list;
}

// A sprite showing n unnamed-order frames "f0".."f<n-1>".
inline rt::Ref<PxSprite> spriteWithFrames(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("f" + std::to_string(i));
    auto sprite = rt::make<PxSprite>();
    sprite->set_frames(makeAtlas(names));
    return sprite;
}

// A sprite whose pivot (position plus origin) is (x + originX, y + originY).
inline rt::Ref<PxSprite> pivotAt(double x, double y, double originX, double originY) {
    auto s = rt::make<PxSprite>(x, y);
    s->origin->set(originX, originY);
    return s;
}

class SpriteFixture : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }

private:
    SpriteWorld world_;
};

} // namespace pixietest
