// The generated default content: every asset the game loads so far by a
// fixed name resolves through Paths and the asset registry and decodes.
#include "GeneratedContent.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "platform/assets/EngineImages.h"
#include "platform/assets/Resources.h"
#include "platform/audio/EngineSounds.h"
#include "platform/audio/Sound.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/text/Font.h"
#include "source/ManifestResources.h"

#include <string>
#include <vector>

namespace {

class DefaultContentTest : public contenttest::ContentTest {};

TEST_F(DefaultContentTest, GameAssetsLoadedByNameResolveThroughPaths) {
    // Atlases: image and description in the default library.
    for (const char* key : {"alphabet", "checkboxanim"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(platform::assets::exists(std::string("assets/images/") + key + ".png", "IMAGE"));
        EXPECT_TRUE(platform::assets::exists(std::string("assets/images/") + key + ".xml", "TEXT"));
        rt::Ref<PxAtlasFrames> atlas = Paths::getSparrowAtlas(std::string(key));
        ASSERT_TRUE(atlas);
        EXPECT_GT(atlas->get_numFrames(), 0);
        ASSERT_TRUE(atlas->get_parent());
        EXPECT_TRUE(atlas->get_parent()->get_isLoaded());
    }
    // Sounds read from disk.
    for (const char* key : {"dialogue"}) {
        SCOPED_TRACE(key);
        rt::Ref<platform::Sound> sound = Paths::sound(std::string(key));
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->length(), 0);
    }
    // The game's fonts: files under their game names, each a family.
    for (const std::string& file : ManifestResources::fontFiles()) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(platform::assets::exists("assets/fonts/" + file, "FONT"));
        EXPECT_EQ(Paths::font(file), "assets/fonts/" + file);
        EXPECT_TRUE(platform::fonts::familyForAsset("assets/fonts/" + file));
    }
}

TEST_F(DefaultContentTest, EngineResourcesResolveByTheirPathsAndNames) {
    namespace ei = platform::engine_images;
    namespace es = platform::engine_sounds;
    for (const char* path : {ei::kButtonPath, ei::kLogoPath}) EXPECT_TRUE(platform::assets::getBitmap(path)) << path;
    for (const char* path : {es::kBeepPath, es::kJinglePath}) EXPECT_TRUE(platform::assets::getSound(path)) << path;
    for (const char* image : {ei::kCursorResource, ei::kLogoLightResource, ei::kLogoCornersResource,
                              ei::kTransTileSquareResource, ei::kTransTileCircleResource,
                              ei::kTransTileDiamondResource, ei::kDiagonalGradientResource}) {
        const platform::EmbeddedResource* png = platform::findResource(image);
        ASSERT_NE(png, nullptr) << image;
        EXPECT_TRUE(platform::BitmapData::fromBytes(png->data(), png->size())) << image;
    }
    const platform::EmbeddedResource* click = platform::findResource(es::kTypeSoundResource);
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(platform::Sound::fromOgg(click->data(), click->size()));
}

} // namespace
