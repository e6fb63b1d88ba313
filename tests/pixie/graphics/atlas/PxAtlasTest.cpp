/*
 * Packs plain coloured images into atlases and checks where they land, how the atlas grows or
 * refuses, and when it gives up its storage. The fixture's atlas() helper builds them with a
 * border of 1, which is why a 100 x 100 image occupies a 101 x 101 node. Images go in through
 * addNode or through a queue that is sorted first, and the results are read back as node
 * rectangles, as pixels of the shared bitmap, as frames or as LibGDX text.
 */
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bitmap = rt::Ref<platform::BitmapData>;

// The colour is ARGB, opaque red unless the test needs to tell images apart.
Bitmap image(int w, int h, uint32_t color = 0xFFFF0000) { return rt::make<platform::BitmapData>(w, h, true, color); }

// Prepares the engine's static state before each test and owns the atlases made in it. TearDown
// destroys them even when a failed assertion ends the test early.
struct GrowableAtlasTest : ::testing::Test {
    std::vector<rt::Ref<PxAtlas>> made;
    void SetUp() override { PxG::staticInit(); }
    void TearDown() override {
        for (auto& a : made) a->destroy();
    }
    rt::Ref<PxAtlas> atlas(const std::string& name, bool pot = false, bool rotate = false,
                           rt::Ref<PxBasePoint> minSize = nullptr, rt::Ref<PxBasePoint> maxSize = nullptr) {
        made.push_back(rt::make<PxAtlas>(name, pot, 1, rotate, minSize, maxSize));
        return made.back();
    }
    // Gives "x,y WxH", so one comparison covers a whole node and a failure shows all four numbers.
    static std::string rect(const PxNode* n) {
        return std::to_string(n->get_x()) + "," + std::to_string(n->get_y()) + " " + std::to_string(n->get_width()) +
               "x" + std::to_string(n->get_height());
    }
};

// Taking 1 away flips the lowest set bit and those below it: 128 & 127 is 0, while 96 & 95 is 64.
// Zero would pass that test too, hence the check for v > 0.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

} // namespace

TEST_F(GrowableAtlasTest, TheFirstImageSplitsTheRootByTheLargerLeftover) {
    auto a = atlas("first");
    EXPECT_EQ(a->get_width(), 128);
    EXPECT_EQ(a->maxWidth, 1024);
    PxNode* node = a->addNode(rt::Dynamic(image(100, 100).get()), "big");
    ASSERT_TRUE(node);
    EXPECT_EQ(rect(node), "0,0 101x101");
    EXPECT_EQ(a->get_width(), 128);
    // Equal leftovers (27 and 27): a top row and the rest below.
    EXPECT_EQ(rect(a->root->left.get()), "0,0 128x101");
    EXPECT_EQ(rect(a->root->right.get()), "0,101 128x27");
    EXPECT_EQ(a->bitmapData->getPixel32(50, 50), 0xFFFF0000u);
    EXPECT_EQ(a->bitmapData->getPixel32(100, 50), 0u); // the border stays clear

    // The same key again changes nothing.
    EXPECT_EQ(a->addNode(rt::Dynamic(image(10, 10).get()), "big"), node);
    EXPECT_EQ(a->nodes.size(), 1u);
}

// Twelve nodes of 61 x 41 cover 30012 pixels, more than the 16384 of a 128 x 128 atlas, so it has
// to grow on the way. Nodes handed out earlier must stay valid, with the same place and pixels.
TEST_F(GrowableAtlasTest, GrowingKeepsEveryPackedImageInPlace) {
    auto a = atlas("grow");
    std::vector<PxNode*> nodes;
    std::vector<std::string> places;
    for (int i = 0; i < 12; ++i) {
        PxNode* n = a->addNode(rt::Dynamic(image(60, 40, 0xFF000000u | (i * 20)).get()), "img" + std::to_string(i));
        ASSERT_TRUE(n) << i;
        nodes.push_back(n);
        places.push_back(rect(n));
    }
    EXPECT_GT(a->get_width() * a->get_height(), 128 * 128);
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(rect(nodes[i]), places[i]);
        EXPECT_EQ(a->bitmapData->getPixel32(nodes[i]->get_x(), nodes[i]->get_y()), 0xFF000000u | (i * 20)) << i;
    }
}

TEST_F(GrowableAtlasTest, WithPowerOfTwoEverySizeIsAPowerOfTwo) {
    // The minimum of 100 x 50 is no power of two on either side, so the atlas cannot simply use it
    // as given.
    auto a = atlas("pot", true, false, PxPoint::get(100, 50));
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(a->addNode(rt::Dynamic(image(37 + i, 23 + 2 * i).get()), "n" + std::to_string(i)));
        EXPECT_TRUE(isPowerOfTwo(a->get_width())) << a->get_width();
        EXPECT_TRUE(isPowerOfTwo(a->get_height())) << a->get_height();
    }
}

TEST_F(GrowableAtlasTest, AnImageOnlyAQuarterTurnFitsIsStoredTurned) {
    // Room for a 10 x 10 image and then a strip 61 x 11, nothing more.
    auto a = atlas("turn", false, true, PxPoint::get(72, 11), PxPoint::get(72, 11));
    ASSERT_TRUE(a->addNode(rt::Dynamic(image(10, 10).get()), "small"));
    Bitmap tall = image(10, 60, 0xFF00FF00);
    tall->setPixel32(0, 0, 0xFF0000FF);
    PxNode* node = a->addNode(rt::Dynamic(tall.get()), "tall");
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->rotated);
    EXPECT_EQ(rect(node), "11,0 61x11");
    // A quarter turn clockwise: the top-left pixel ends at the top right.
    EXPECT_EQ(a->bitmapData->getPixel32(70, 0), 0xFF0000FFu);
    EXPECT_EQ(a->bitmapData->getPixel32(11, 9), 0xFF00FF00u);

    auto frames = a->getAtlasFrames();
    PxFrame* frame = frames->getByName("tall");
    ASSERT_TRUE(frame);
    // The frame keeps the upright size of 10 x 60 and records the turn in its angle.
    EXPECT_EQ(frame->angle, -90);
    EXPECT_DOUBLE_EQ(frame->sourceSize->x(), 10);
    EXPECT_DOUBLE_EQ(frame->sourceSize->y(), 60);
    EXPECT_TRUE(frames->getByName("small"));
}

TEST_F(GrowableAtlasTest, RefusalsLeaveTheAtlasAsItWas) {
    auto a = atlas("refuse");
    // Wider than the maximum of 1024. The root must still be unsplit afterwards, or the failed
    // attempt would have used up space.
    EXPECT_EQ(a->addNode(rt::Dynamic(image(2000, 10).get()), "huge"), nullptr);
    EXPECT_FALSE(a->root->left);
    EXPECT_EQ(a->addNode(rt::Dynamic(image(10, 10).get())), nullptr); // a bitmap alone has no key
    EXPECT_EQ(a->addNode(rt::Dynamic("no/such.png"), ""), nullptr);
    // Two images with one name: the whole batch is refused, including the image that has a name.
    EXPECT_EQ(a->addNodes({image(4, 4), image(5, 5)}, {"one"}), nullptr);
    EXPECT_TRUE(a->nodes.empty());
}

TEST_F(GrowableAtlasTest, BatchesGoInTheSortersOrder) {
    const PxAtlas::QueueRecord wide{image(64, 10), "wide"}, tall{image(32, 50), "tall"};
    auto plain = atlas("plain");
    // A negative result puts the first record earlier. Without turning, 64 goes before 32; with
    // turning allowed, the tall image goes first.
    EXPECT_LT(plain->bitmapSorter(wide, tall), 0);
    auto turning = atlas("turning", false, true);
    EXPECT_GT(turning->bitmapSorter(wide, tall), 0);

    // Tall is queued first on purpose, so wide landing at 0,0 shows that the sorter decided.
    plain->createQueue()->addToQueue(tall.bmd, tall.keyStr)->addToQueue(wide.bmd, wide.keyStr)->generateFromQueue();
    EXPECT_EQ(rect(plain->getNode("wide")), "0,0 65x11"); // wider first
    EXPECT_FALSE(plain->_tempStorage);
}

// The header alone is written for an empty atlas. Sizes in the text are those of the node, so a
// 100 x 100 image is listed as 101, 101.
TEST_F(GrowableAtlasTest, LibGdxText) {
    auto a = atlas("sheet");
    EXPECT_EQ(a->getLibGdxData(), "\nsheet\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
    a->addNode(rt::Dynamic(image(100, 100).get()), "big");
    EXPECT_EQ(a->getLibGdxData(), "\nsheet\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                  "big\n  rotate: false\n  xy: 0, 0\n  size: 101, 101\n  orig: 101, 101\n"
                                  "  offset: 0, 0\n  index: -1\n");
}

TEST_F(GrowableAtlasTest, StateCreationDropsAtlasesThatNeedNotStay) {
    auto temporary = atlas("temporary");
    auto kept = atlas("kept");
    for (auto& a : {temporary, kept}) a->addNode(rt::Dynamic(image(8, 8).get()), "x");
    kept->set_persist(true);
    kept->get_graphic()->set_useCount(1);

    // Only kept, which is persistent and in use, comes through the signal; the other loses its
    // root and nodes.
    PxG::signals->preStateCreate->dispatch1(rt::Dynamic());
    EXPECT_FALSE(temporary->root);
    EXPECT_TRUE(temporary->nodes.empty());
    EXPECT_TRUE(kept->root);
    EXPECT_TRUE(kept->hasNodeWithName("x"));
    kept->get_graphic()->set_useCount(0);
}

TEST_F(GrowableAtlasTest, WithoutASizeLimitFreeSpaceInsideIsStillUsed) {
    auto a = atlas("unlimited");
    // A maximum of 0 means no limit. It must not read as no room left: the small image belongs in
    // the 27 pixels to the right of the big one, with the atlas still 128 wide.
    a->maxWidth = a->maxHeight = 0; // scripts may write the fields directly
    a->addNode(rt::Dynamic(image(100, 100).get()), "big");
    PxNode* small = a->addNode(rt::Dynamic(image(20, 20).get()), "small");
    ASSERT_TRUE(small);
    EXPECT_EQ(rect(small), "101,0 21x21");
    EXPECT_EQ(a->get_width(), 128);
}
