// The generated characters and icons: every animation their roles play is
// cut from their atlases, and the icons hold two 150-pixel faces.
#include "GeneratedContent.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/Character.h"

#include <gtest/gtest.h>

namespace {

using DefaultCharactersTest = contenttest::ContentTest;

// Builds one character per role from the generated content and looks up each listed animation
// twice: in the animation controller, which plays it, and in the offsets table, so a clip without
// an offset entry fails too. The two dances are then counted at 15 frames each. The second test
// loads each icon by name and fixes its size at 300 by 150, one 150-pixel square per face.
TEST_F(DefaultCharactersTest, EveryRoleHasItsAnimations) {
    const struct {
        const char* name;
        std::vector<const char*> animations;
        bool misses;
        int beats;
    } cases[] = {
        {"bf", {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT", "singLEFTmiss", "singDOWNmiss", "singUPmiss",
                "singRIGHTmiss", "hey"}, true, 2},
        {"dad", {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}, false, 2},
        {"gf", {"danceLeft", "danceRight", "cheer", "sad"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto character = rt::make<Character>(0, 0, c.name);
        // Stops here when the atlas did not load, since the lookups below would then only repeat
        // that one failure for each name.
        ASSERT_TRUE(character->frames);
        for (const char* anim : c.animations) {
            EXPECT_TRUE(character->animation->exists(anim)) << anim;
            EXPECT_TRUE(character->animOffsets->exists(rt::Dynamic(anim))) << anim;
        }
        EXPECT_EQ(character->hasMissAnimations, c.misses);
        EXPECT_EQ(character->danceEveryNumBeats, c.beats);
        // The icon name equals the role name, and the icon test below puts that same name after
        // "icons/icon-".
        EXPECT_EQ(character->healthIcon, c.name);
        EXPECT_GT(character->singDuration, 0);
    }
    // The companion's two dances are cut from one sequence by indices.
    auto gf = rt::make<Character>(0, 0, "gf");
    EXPECT_EQ(gf->animation->getByName("danceLeft")->frames->length(), 15);
    EXPECT_EQ(gf->animation->getByName("danceRight")->frames->length(), 15);
}

TEST_F(DefaultCharactersTest, IconsAreTwoFacesSideBySide) {
    for (const char* name : {"face", "bf", "dad", "gf"}) {
        SCOPED_TRACE(name);
        auto graphic = Paths::image(std::string("icons/icon-") + name);
        ASSERT_TRUE(graphic);
        EXPECT_EQ(graphic->width, 300);
        EXPECT_EQ(graphic->height, 150);
    }
}

} // namespace
