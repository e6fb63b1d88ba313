/*
 * Checks how graphics are made, shared, counted and thrown away by the bitmap cache. Makers such
 * as fromRectangle and fromAssetKey derive a key, and a second request for the same key gives back
 * the graphic already cached; unique requests get a numbered key instead. The later tests drive
 * the ways out of the cache (use counts, clearCache, clearUnused, removeKey, reset) and look at
 * what a destroyed graphic or a frame that outlives it still does. Tests based on GraphicsTest
 * start with an empty cache, so literal keys such as "pixels" can be expected; the test on
 * BitmapCacheGLTest needs a renderer and uses the current cache instead.
 */
#include "GraphicsFixture.h"

#include "pixie/CameraFixture.h"
#include "pixie/PixieGLTest.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "platform/assets/AssetLibrary.h"
#include "runtime/Reflect.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace graphicstest;

namespace {

// An asset library "gfx" with one image "gfx:img.png" whose bytes the
// installed loader turns into a fresh 4 × 2 bitmap on every read.
class AssetGraphicsTest : public GraphicsTest {
protected:
    // The base set-up runs first, so the empty cache is in place before the library and loader are
    // installed. The process id in the directory name keeps test processes running at the same
    // time from sharing files.
    void SetUp() override {
        GraphicsTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("px_graphic_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // The content does not matter, because the loader installed below ignores the bytes it is
        // given and makes its own bitmap.
        std::ofstream(dir_ / "img.png") << "not really a png";
        platform::Manifest manifest;
        manifest.name = "gfx";
        manifest.assets.push_back({"img.png", "IMAGE", "img.png", ""});
        platform::assets::registerLibrary("gfx", std::make_shared<platform::AssetLibrary>(manifest, dir_.string() + "/"));
        // The loader is one setting shared by the whole process, so the previous one is kept for
        // TearDown to put back.
        savedLoader_ = platform::assets::bitmapLoader();
        // The lambda holds this fixture's address, so it must be replaced before the fixture
        // object goes away.
        platform::assets::setBitmapLoader([this](const std::vector<uint8_t>&, const std::string&) {
            ++reads;
            return rt::Ref<rt::Object>(rt::make<platform::BitmapData>(4, 2, true, 0xFF00FF00));
        });
    }
    // Undoes SetUp: the loader that points at this fixture goes first, and the library is
    // unregistered before the directory it reads from is deleted.
    void TearDown() override {
        platform::assets::setBitmapLoader(savedLoader_);
        platform::assets::unregisterLibrary("gfx");
        std::filesystem::remove_all(dir_);
        GraphicsTest::TearDown();
    }
    // Counts calls of the loader, which lets a test tell a cached graphic from one that was read
    // again.
    int reads = 0;

private:
    std::filesystem::path dir_;
    platform::BitmapLoader savedLoader_;
};

} // namespace

// The key is requested three times, twice through fromAssetKey and once through the cache's add,
// yet the loader runs once.
TEST_F(AssetGraphicsTest, OneAssetGivesOneGraphicAndUniqueCopiesTakeNumberedKeys) {
    auto first = PxGraphic::fromAssetKey("gfx:img.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->key, "gfx:img.png");
    EXPECT_EQ(first->assetsKey, "gfx:img.png");
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(PxGraphic::fromAssetKey("gfx:img.png"), first);
    EXPECT_EQ(cache().add(rt::Dynamic("gfx:img.png")), first);
    EXPECT_EQ(reads, 1);

    // The base key is taken, so the copy's key is the base with the counter's first number
    // appended: "gfx:img.png" and 1.
    auto copy = PxGraphic::fromAssetKey("gfx:img.png", true);
    EXPECT_EQ(copy->key, "gfx:img.png1");
    EXPECT_NE(copy->bitmap, first->bitmap);
    EXPECT_TRUE(copy->unique);

    // An asset that cannot be found gives null from both entry points and leaves no entry behind
    // under its key.
    EXPECT_FALSE(PxGraphic::fromAssetKey("gfx:missing.png"));
    EXPECT_FALSE(cache().add(rt::Dynamic("gfx:missing.png")));
    EXPECT_FALSE(cache().checkCache("gfx:missing.png"));
}

// Being unique only adds a number when the base key is taken. Here it is free, so a gets the plain
// key, and the ordinary request at the end finds a even though it was loaded as unique.
TEST_F(AssetGraphicsTest, AUniqueLoadOnAnEmptyCacheTakesTheBaseKeyFirst) {
    auto a = PxGraphic::fromAssetKey("gfx:img.png", true);
    auto b = PxGraphic::fromAssetKey("gfx:img.png", true);
    EXPECT_EQ(a->key, "gfx:img.png");
    EXPECT_EQ(b->key, "gfx:img.png1");
    EXPECT_NE(a->bitmap, b->bitmap);
    EXPECT_EQ(PxGraphic::fromAssetKey("gfx:img.png"), a);
}

TEST_F(AssetGraphicsTest, AGraphicFromAnAssetReadsItsPixelsAgainWhenTheAssetsChange) {
    auto g = PxGraphic::fromAssetKey("gfx:img.png");
    auto plain = PxGraphic::fromRectangle(2, 2, 0xFFFFFFFF);
    // Holding the old bitmaps keeps them alive, so a new bitmap cannot land at the same address
    // and make the pointer comparisons below misleading.
    auto oldAsset = g->bitmap, oldPlain = plain->bitmap;
    cache().onAssetsReload();
    EXPECT_NE(g->bitmap, oldAsset);
    EXPECT_EQ(g->width, 4);
    EXPECT_EQ(plain->bitmap, oldPlain); // nothing to read it from
    // Uncached reads never reach the platform's own bitmap cache.
    EXPECT_FALSE(platform::assets::removeBitmap("gfx:img.png"));
}

// A free base is returned bare and uses up no number. Once the base is taken, the next number is
// spent whether or not the key is ever cached: "pixels2" is only asked for, yet "bg" continues
// with 3, and then with 4 although "bg3" was never stored.
TEST_F(GraphicsTest, UniqueKeysComeFromOneCounterForEveryBase) {
    EXPECT_EQ(cache().getUniqueKey(), "pixels");
    EXPECT_EQ(cache().generateKey("", "", false), "pixels");
    PxGraphic::fromRectangle(1, 1, 0, false, "pixels");
    EXPECT_EQ(cache().getUniqueKey(), "pixels1");
    PxGraphic::fromRectangle(1, 1, 0, false, "pixels1");
    EXPECT_EQ(cache().getUniqueKey(), "pixels2");
    PxGraphic::fromRectangle(1, 1, 0, false, "bg");
    EXPECT_EQ(cache().getUniqueKey("bg"), "bg3");
    // A caller's key wins over the system key unless a unique one is asked.
    EXPECT_EQ(cache().generateKey("sys", "mine", false), "mine");
    EXPECT_EQ(cache().generateKey("bg", "", true), "bg4");
}

TEST_F(GraphicsTest, AScriptCanMakeAGraphicWithItsConstructor) {
    const rt::ClassInfo* cls = rt::findClass("pixie.graphics.PxGraphic");
    ASSERT_TRUE(cls && cls->canCreate());
    // Set to true so that leaving out the third argument can be told from passing false.
    // GraphicsWorld restores the flag afterwards.
    PxGraphic::defaultPersist = true;
    const rt::Dynamic args[] = {rt::Dynamic("mine"), rt::Dynamic(gradient(3, 2))};
    auto g = rt::cast<PxGraphic>(cls->create(rt::Args(args, 2)));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->key, "mine");
    EXPECT_EQ(g->width, 3);
    EXPECT_TRUE(g->persist);
    EXPECT_TRUE(g->shader);
    EXPECT_FALSE(cache().checkCache("mine")); // the makers cache, the constructor does not
    // The bitmap is null here; only the explicit false matters, and it wins over the default of
    // true.
    const rt::Dynamic notPersistent[] = {rt::Dynamic("mine"), rt::Dynamic(), rt::Dynamic(false)};
    EXPECT_FALSE(rt::cast<PxGraphic>(cls->create(rt::Args(notPersistent, 3)))->persist);
}

// A rectangle's key is its size and its colour printed as a signed 32-bit number: 0xFFFFFFFF gives
// -1, and 0x80FF0000 gives 2164195328 - 4294967296 = -2130771968.
TEST_F(GraphicsTest, MakersKeyTheirGraphicsAndReturnTheCachedOne) {
    auto white = PxGraphic::fromRectangle(1, 1, 0xFFFFFFFF);
    EXPECT_EQ(white->key, "1x1:-1");
    EXPECT_EQ(PxGraphic::fromRectangle(1, 1, 0xFFFFFFFF), white);
    EXPECT_EQ(cache().create(1, 1, 0xFFFFFFFF), white);
    EXPECT_EQ(PxGraphic::fromRectangle(3, 2, 0x80FF0000)->key, "3x2:-2130771968");
    EXPECT_EQ(white->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);

    // A bitmap given without a key is filed under "pixels". Passing the same bitmap object again
    // finds that graphic instead of making a second one.
    auto bitmap = gradient(4, 4);
    auto fromBitmap = PxGraphic::fromBitmapData(bitmap);
    EXPECT_EQ(fromBitmap->key, "pixels");
    EXPECT_EQ(fromBitmap->bitmap, bitmap);
    EXPECT_EQ(PxGraphic::fromBitmapData(bitmap), fromBitmap);
    EXPECT_EQ(cache().add(rt::Dynamic(bitmap)), fromBitmap);
    EXPECT_EQ(cache().findKeyForBitmap(bitmap.get()), "pixels");

    // fromGraphic without unique is the graphic itself, use count untouched.
    white->_useCount = 3;
    EXPECT_EQ(PxGraphic::fromGraphic(white), white);
    EXPECT_EQ(white->get_useCount(), 3);
    auto copy = PxGraphic::fromGraphic(white, true);
    EXPECT_NE(copy, white);
    EXPECT_NE(copy->bitmap, white->bitmap);
    // This is "1x1:-1" followed by the counter's 1, not a colour of -11.
    EXPECT_EQ(copy->key, "1x1:-11");
    EXPECT_EQ(cache().get(copy->key), copy.get());

    // Uncached graphics have no key and stay out of the cache.
    auto loose = PxGraphic::fromBitmapData(gradient(2, 2), false, "", false);
    EXPECT_TRUE(loose->key.empty());
    EXPECT_EQ(cache().findKeyForBitmap(loose->bitmap.get()), "");
}

TEST_F(GraphicsTest, AFrameBecomesAGraphicOfItsPicture) {
    auto sheet = PxGraphic::fromBitmapData(gradient(8, 4), false, "sheet");
    auto frames = rt::make<PxFramesCollection>(sheet.get(), PxFrameCollectionType::ATLAS());
    // The region is the 2 x 2 block at (4, 0) of the sheet, the untrimmed picture is 3 x 3 and the
    // offset is (1, 1). Sheet pixel (4, 0) therefore lands at (1, 1) of the new graphic, and row 0
    // and column 0 stay clear.
    auto f = frames->addAtlasFrame(PxRect::get(4, 0, 2, 2), PxPoint::get(3, 3), PxPoint::get(1, 1), "dot");
    auto g = PxGraphic::fromFrame(f.get());
    EXPECT_EQ(g->key, "sheet:dot");
    EXPECT_EQ(PxGraphic::fromFrame(f.get()), g);
    ASSERT_EQ(g->width, 3);
    EXPECT_EQ(g->bitmap->getPixel32(0, 0), 0u);                     // trimmed area stays clear
    EXPECT_EQ(g->bitmap->getPixel32(1, 1), sheet->bitmap->getPixel32(4, 0));
    EXPECT_EQ(g->get_imageFrame()->get_frame()->name, "dot");
}

TEST_F(GraphicsTest, UseCountDropsAGraphicOnlyWhenNobodyKeepsIt) {
    struct Case {
        bool persist, destroyOnNoUse;
        int count;
        bool dropped;
    } cases[] = {
        {false, true, 0, true},
        {false, true, -1, true},  // below 0 acts as 0
        {false, true, 1, false},
        {true, true, 0, false},   // persistent stays intact
        {false, false, 0, false},
    };
    for (const Case& c : cases) {
        // The graphic is unique because rows that are not dropped leave theirs in the cache, and a
        // plain request would hand the same one to the next row.
        auto g = PxGraphic::fromRectangle(2, 2, 0xFF0000FF, true);
        g->persist = c.persist;
        g->_destroyOnNoUse = c.destroyOnNoUse;
        // Copied first, since setting the count may destroy the graphic.
        const std::string key = g->key;
        // Through the property, as a script would.
        ASSERT_TRUE(rt::setProperty(g.get(), "useCount", rt::Dynamic(c.count)));
        // The count reads back exactly as written, -1 included; only the decision to drop treats
        // it as 0.
        EXPECT_EQ(g->get_useCount(), c.count);
        EXPECT_EQ(!cache().checkCache(key), c.dropped) << key;
        EXPECT_EQ(!g->get_isLoaded(), c.dropped) << key;
    }

    // destroyOnNoUse needs a key to remove anything; the count then does.
    auto loose = PxGraphic::fromBitmapData(gradient(2, 2), false, "", false);
    // Writing the field skips the setter, so the change from false to true happens in the call
    // under test.
    loose->_destroyOnNoUse = false;
    loose->set_destroyOnNoUse(true);
    EXPECT_TRUE(loose->get_isLoaded());
    loose->set_useCount(0);
    EXPECT_FALSE(loose->get_isLoaded());

    // With a key and no use counted, switching the flag on is enough to remove the graphic; no
    // write to the count is needed.
    auto keyed = PxGraphic::fromRectangle(2, 2, 0xFF00FF00);
    keyed->_destroyOnNoUse = false;
    keyed->set_destroyOnNoUse(true);
    EXPECT_FALSE(cache().checkCache("2x2:-16711936"));
}

TEST_F(GraphicsTest, EachRemovalHonoursItsOwnFlags) {
    // Builds a cached graphic by writing its fields directly. The setters could drop it at once,
    // before the removal under test is called.
    auto make = [&](const std::string& key, bool persist, int count, bool destroyOnNoUse) {
        auto g = PxGraphic::fromRectangle(1, 1, 0, false, key);
        g->persist = persist;
        g->_useCount = count;
        g->_destroyOnNoUse = destroyOnNoUse;
        return g;
    };
    auto idle = make("idle", false, 0, false);
    auto negative = make("negative", false, -1, true);
    auto used = make("used", false, 2, true);
    auto kept = make("kept", true, 0, true);

    cache().removeIfNoUse(negative); // exactly 0 only
    EXPECT_TRUE(cache().checkCache("negative"));
    cache().removeIfNoUse(kept);
    EXPECT_TRUE(cache().checkCache("kept"));

    // clearCache does not look at destroyOnNoUse: idle goes although its flag is false. A count of
    // 2 saves used, and persist saves kept.
    cache().clearCache();
    EXPECT_FALSE(cache().checkCache("idle"));
    EXPECT_FALSE(idle->get_isLoaded());
    EXPECT_FALSE(cache().checkCache("negative"));
    EXPECT_TRUE(cache().checkCache("used"));
    EXPECT_TRUE(cache().checkCache("kept"));

    auto quiet = make("quiet", false, 0, false);
    auto loud = make("loud", false, 0, true);
    // clearUnused does ask for destroyOnNoUse, so of two graphics with a count of 0 only loud
    // goes.
    cache().clearUnused();
    EXPECT_TRUE(cache().checkCache("quiet"));
    EXPECT_FALSE(cache().checkCache("loud"));

    // removeKey only forgets: the owner still has a working graphic.
    cache().removeKey("quiet");
    EXPECT_FALSE(cache().checkCache("quiet"));
    EXPECT_TRUE(quiet->get_isLoaded());
    // The graphic still carries its key, so adding it back files it under "quiet" again.
    cache().addGraphic(quiet);
    EXPECT_EQ(cache().get("quiet"), quiet.get());

    // A reset spares neither persistent graphics nor ones in use, unlike the removals above.
    cache().reset();
    EXPECT_TRUE(cache()._cache.empty());
    EXPECT_FALSE(kept->get_isLoaded());
    EXPECT_FALSE(used->get_isLoaded());
    EXPECT_FALSE(quiet->get_isLoaded());
}

TEST_F(GraphicsTest, TheWhitePixelIsOnePersistentFrameAndSurvivesAReset) {
    PxFrame* white = cache().get_whitePixel();
    ASSERT_TRUE(white);
    EXPECT_EQ(cache().get_whitePixel(), white);
    EXPECT_EQ(white->frame->width, 10);
    PxGraphic* owner = white->get_parent();
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->key, "whitePixels");
    EXPECT_TRUE(owner->persist);
    EXPECT_EQ(owner->bitmap->getPixel32(9, 9), 0xFFFFFFFFu);
    // The owner is persistent, so this leaves the frame where it was and the same pointer comes
    // back.
    cache().clearCache();
    EXPECT_EQ(cache().get_whitePixel(), white);

    // A reset destroys persistent graphics too, so the cache must not keep handing out a frame of
    // the dead one. The new pointer is not compared with white, whose frame may be gone by now.
    cache().reset();
    PxFrame* again = cache().get_whitePixel();
    ASSERT_TRUE(again && again->get_parent());
    EXPECT_TRUE(again->get_parent()->get_isLoaded());
}

TEST_F(GraphicsTest, DestroyReleasesPixelsAndCollectionsAndADestroyedGraphicPaintsNothing) {
    auto g = PxGraphic::fromBitmapData(gradient(4, 4), false, "doomed");
    // These references keep the collection and its frame alive past the removal, so their state
    // can be read afterwards.
    rt::Ref<PxImageFrame> image(g->get_imageFrame());
    rt::Ref<PxFrame> frame(image->get_frame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->paint()->getPixel32(3, 3), 0xFF030300u);

    cache().remove(g);
    EXPECT_FALSE(cache().checkCache("doomed"));
    EXPECT_FALSE(g->get_isLoaded());
    EXPECT_FALSE(g->shader);
    EXPECT_TRUE(g->frameCollections.empty());
    // Destroying the graphic also empties its collections, even one that is still held elsewhere.
    EXPECT_EQ(image->get_numFrames(), 0);
    EXPECT_FALSE(g->get_imageFrame());
    g->destroy(); // a second destroy finds nothing left

    // A frame kept past its graphic's end paints a clear picture.
    auto stale = rt::make<PxFrame>(g.get());
    // The size and region are set by hand because the destroyed graphic has no picture to take
    // them from. Without a source size there would be no pixel to read.
    stale->sourceSize->set(2, 2);
    stale->set_frame(PxRect::get(0, 0, 2, 2));
    EXPECT_EQ(stale->paint()->getPixel32(0, 0), 0u);
}

TEST_F(GraphicsTest, CollectionsAreFiledByTypeWithUserTypesComparedByName) {
    auto g = PxGraphic::fromRectangle(4, 4, 0);
    // Each USER call is given only a name, and a and b end up in one list because the names match.
    // Filing follows the order of construction, so a comes before b.
    auto a = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::USER("mine"));
    auto b = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::USER("mine"));
    auto c = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::USER("other"));
    auto none = rt::make<PxFramesCollection>(g.get());
    auto list = g->getFramesCollections(PxFrameCollectionType::USER("mine"));
    ASSERT_EQ(list->length(), 2);
    EXPECT_EQ(list->at(0), a.get());
    EXPECT_EQ(list->at(1), b.get());
    EXPECT_EQ(g->frameCollections.size(), 2u); // "mine" and "other"; none is filed nowhere
    auto loose = rt::make<PxFramesCollection>(nullptr, PxFrameCollectionType::TILES());
    EXPECT_EQ(g->frameCollections.size(), 2u);
}

namespace {
// Graphics drawn through a camera (no GL needed: only the batches are read).
class GraphicDrawTest : public GraphicsTest {
protected:
    // The camera world is built on top of the graphics world and taken down before it.
    void SetUp() override {
        GraphicsTest::SetUp();
        world_.setUp();
    }
    void TearDown() override {
        world_.tearDown();
        GraphicsTest::TearDown();
    }

private:
    // A separate object from the private member of the same name in GraphicsTest, which holds the
    // cache and flags.
    pixietest::CameraWorld world_;
};

// Comes from the GL fixture rather than GraphicsTest, so a renderer is available but cache() is
// not.
class BitmapCacheGLTest : public pixietest::PixieGLTest {};
} // namespace

TEST_F(GraphicDrawTest, AGraphicDestroyedWhileItsFrameIsStillHeldIsNotDrawn) {
    auto cam = rt::make<PxCamera>();
    // The stack is cleared first, so a non-null head means that this very call queued something.
    auto draw = [&](PxFrame* f) {
        cam->clearDrawStack();
        cam->drawPixels(f, nullptr, platform::Matrix());
        return cam->_headOfDrawStack != nullptr;
    };
    // Dropped for lack of use, and dropped by a reset of the whole cache.
    for (bool byReset : {false, true}) {
        auto g = PxGraphic::fromBitmapData(gradient(4, 4), true);
        // A drawing object keeps its own copy of the frame, which the
        // graphic's end does not reach.
        rt::Ref<PxFrame> held = g->get_imageFrame()->get_frame()->copyTo();
        // The frame must draw while the graphic lives; otherwise the refusals below would prove
        // nothing.
        ASSERT_TRUE(draw(held.get()));
        if (byReset) cache().reset();
        else g->set_useCount(0);
        EXPECT_FALSE(g->get_isLoaded());
        EXPECT_FALSE(draw(held.get())) << (byReset ? "reset" : "use count");
        g = nullptr; // and once the graphic itself is gone
        EXPECT_FALSE(draw(held.get()));
    }
}

// This fixture sets up no renderer, so there is no limit to report.
TEST_F(GraphicsTest, TheLargestTextureSideIsZeroWithoutAGraphicsContext) {
    EXPECT_EQ(cache().get_maxTextureSize(), 0);
}

TEST_F(BitmapCacheGLTest, TheLargestTextureSideComesFromTheGraphicsContext) {
    const int fromContext = renderer()->maxTextureSize();
    EXPECT_GE(fromContext, 64);
    // Read through reflection, as a script would, and compared as a dynamic value so that the type
    // has to match as well.
    EXPECT_EQ(rt::getProperty(rt::Dynamic(&BitmapFrontEnd::current()), "maxTextureSize"), rt::Dynamic(fromContext));
}
