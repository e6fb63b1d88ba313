/*
 * Checks how a loosely typed source, which may be a bitmap, a path, a class or something else, is
 * turned into a key or a bitmap, and how images and sounds are found by name. The first two tests
 * load no library themselves. The last loads one under the name default, skips itself if that
 * raises an error, and unregisters it at the end because the registration is shared with later
 * tests.
 */
#include "pixie/system/PxAssets.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

TEST(PxAssets, ResolveKeyBySourceKind) {
    auto bitmap = rt::make<platform::BitmapData>(2, 2);
    const rt::ClassInfo* cls = rt::findClass("pixie.system.PxAssets");
    struct Case {
        const char* what;
        rt::Dynamic source;
        std::string key, expected;
    };
    const Case cases[] = {
        {"a bitmap alone", rt::Dynamic(bitmap.get()), "", ""},
        {"a bitmap with a key", rt::Dynamic(bitmap.get()), "mine", "mine"},
        {"an asset path", rt::Dynamic("images/a.png"), "", "images/a.png"},
        {"a given key wins", rt::Dynamic("images/a.png"), "other", "other"},
        {"a class", rt::Dynamic::fromClass(cls), "", "pixie.system.PxAssets"},
        {"a number", rt::Dynamic(3), "", ""},
    };
    // A given key wins over bitmap and path alike. With an empty key, a path stands for itself and
    // a class gives its full name, while a bitmap or a number leaves the key empty.
    for (const Case& c : cases) EXPECT_EQ(PxAssets::resolveKey(c.source, c.key), c.expected) << c.what;
}

TEST(PxAssets, ResolveBitmapData) {
    auto bitmap = rt::make<platform::BitmapData>(2, 2);
    EXPECT_EQ(PxAssets::resolveBitmapData(rt::Dynamic(bitmap.get())), bitmap);
    // An unknown path or a source of the wrong kind gives null, not an error.
    EXPECT_EQ(PxAssets::resolveBitmapData(rt::Dynamic("no/such/image.png")), nullptr);
    EXPECT_EQ(PxAssets::resolveBitmapData(rt::Dynamic(1.5)), nullptr);
    // A class whose instances are not bitmaps gives none.
    EXPECT_EQ(PxAssets::resolveBitmapData(rt::Dynamic::fromClass(rt::findClass("pixie.PxObject"))), nullptr);
}

TEST(PxAssets, EngineImagesResolveByTheirPaths) {
    // The generated manifests sit beside the test program.
    try {
        platform::assets::loadLibrary("default", "./");
    } catch (const rt::Error&) {
        GTEST_SKIP() << "no default manifest here";
    }
    auto button = PxAssets::resolveBitmapData(rt::Dynamic("pixie/images/ui/button.png"));
    auto logo = PxAssets::getBitmapData("pixie/images/logo/default.png");
    ASSERT_TRUE(button && logo);
    EXPECT_EQ(button->width(), 80);
    EXPECT_EQ(button->height(), 60);
    EXPECT_EQ(logo->width(), 16);
    EXPECT_EQ(logo->height(), 16);
    // Sounds are named without their ".ogg"; the library's cache answers twice.
    auto beep = PxAssets::getSound("pixie/sounds/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(PxAssets::getSound("pixie/sounds/beep"), beep);
    EXPECT_FALSE(PxAssets::getSound("pixie/sounds/none"));
    EXPECT_FALSE(PxAssets::getSound("pixie/sounds/beep.ogg"));
    platform::assets::unregisterLibrary("default");
}
