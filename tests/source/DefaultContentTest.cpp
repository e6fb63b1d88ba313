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
    for (const char* key : {"dialogue", "hitsound", "missnote1", "missnote2", "missnote3", "confirmMenu", "carPass0",
                            "carPass1", "thunder_1", "thunder_2", "dancerdeath"}) {
        SCOPED_TRACE(key);
        rt::Ref<platform::Sound> sound = Paths::sound(std::string(key));
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->length(), 0);
    }
    // The judgement pop-ups, plain and in their pixel-stage forms; digits
    // about 86 px wide, so 0.5 of one fills the 43 px between two.
    for (std::string key : {"sick", "good", "bad", "shit", "combo", "num0", "num1", "num2", "num3", "num4", "num5",
                            "num6", "num7", "num8", "num9"}) {
        for (const std::string& form : {key, "pixelUI/" + key + "-pixel"}) {
            SCOPED_TRACE(form);
            rt::Ref<PxGraphic> picture = Paths::image(form);
            ASSERT_TRUE(picture);
            if (key.starts_with("num") && form == key) { EXPECT_NEAR(picture->width, 86, 8); }
        }
    }
    // The count-in: three picture sets, four sounds per set, and what the
    // song's end plays.
    for (const char* key : {"ready", "set", "go", "pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel",
                            "ready-2011", "set-2011", "go-2011"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Paths::image(std::string(key)));
    }
    for (std::string suffix : {"", "-pixel", "-2011"})
        for (std::string key : {"intro3", "intro2", "intro1", "introGo"}) {
            SCOPED_TRACE(key + suffix);
            EXPECT_TRUE(Paths::sound(key + suffix));
        }
    EXPECT_TRUE(Paths::sound(std::string("Lights_Shut_off")));
    rt::Ref<platform::Sound> menu = Paths::music(std::string("freakyMenu"));
    ASSERT_TRUE(menu);
    EXPECT_GT(menu->length(), 5000);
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
