/*
 * Checks how a collection stores and finds frames, and how image frames covering one region of a
 * graphic are shared. A frame enters through pushFrame or one of the add methods, and a name
 * already taken gives back the frame stored first. The image frame factories search the graphic's
 * existing collections before making a new one, so many checks compare identity and not only
 * values. Lookups and indexes depend on what the earlier lines of a test have stored, so the order
 * of calls matters.
 */
#include "../GraphicsFixture.h"

#include "pixie/graphics/frames/PxImageFrame.h"

using namespace graphicstest;

TEST_F(GraphicsTest, TheFirstFrameOfANameWins) {
    auto g = PxGraphic::fromRectangle(10, 10, 0);
    auto frames = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::ATLAS());
    auto first = rt::make<PxFrame>(g.get());
    first->name = "a";
    first->set_frame(PxRect::get(0, 0, 2, 2));
    auto second = rt::make<PxFrame>(g.get());
    second->name = "a";
    EXPECT_EQ(frames->pushFrame(first), first);
    // The second "a" is not stored, so a caller has to go on with the returned frame and not the
    // one it passed in.
    EXPECT_EQ(frames->pushFrame(second), first);
    EXPECT_EQ(frames->get_numFrames(), 1);
    EXPECT_EQ(frames->getByName("a"), first.get());
    EXPECT_EQ(frames->getIndexByName("a"), 0);

    // An atlas frame of a taken name leaves the caller's points alone; a new
    // one gives them back to the pool.
    auto size = PxPoint::get(2, 2), offset = PxPoint::get(0, 0);
    EXPECT_EQ(frames->addAtlasFrame(PxRect::get(0, 0, 2, 2), size, offset, "a"), first);
    EXPECT_FALSE(size->_inPool);
    auto b = frames->addAtlasFrame(PxRect::get(2, 2, 2, 2), size, offset, "b");
    EXPECT_TRUE(size->_inPool);
    EXPECT_TRUE(offset->_inPool);
    EXPECT_EQ(frames->getByName("b"), b.get());
    EXPECT_EQ(frames->getFrameIndex(b.get()), 1);

    auto empty = frames->addEmptyFrame(PxRect::get(0, 0, 32, 16));
    EXPECT_EQ(empty->type, PxFrameKind::EMPTY);
    EXPECT_EQ(empty->sourceSize->x(), 32);
    // An absent name finds the first unnamed frame, here the empty one at index 2, while "" is
    // searched for as a real name and is not there.
    EXPECT_EQ(frames->getIndexByName(std::nullopt), 2);
    EXPECT_EQ(frames->getIndexByName(""), -1);
    // Indexes just outside both ends, -1 and numFrames, give null.
    EXPECT_EQ(frames->getByIndex(-1), nullptr);
    EXPECT_EQ(frames->getByIndex(frames->get_numFrames()), nullptr);
    EXPECT_EQ(frames->getByIndex(2), empty.get());

    EXPECT_THROW(
        {
            try {
                // EXPECT_THROW checks only the type of the error, so the inner try compares the
                // message and then rethrows for the outer check.
                frames->addBorder(PxPoint::get(1, 1));
            } catch (const rt::Error& e) {
                EXPECT_STREQ(e.what(), "To be overriden in subclasses");
                throw;
            }
        },
        rt::Error);
}

// "" names a frame like any other text; only an absent name means none.
TEST_F(GraphicsTest, AnEmptyNameIsANameAndOnlyAbsentNamesRepeat) {
    auto g = PxGraphic::fromRectangle(10, 10, 0);
    auto frames = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::ATLAS());
    // The optional lets a test tell the name "" from no name at all.
    auto named = [&](std::optional<std::string> name) {
        auto f = rt::make<PxFrame>(g.get());
        f->name = std::move(name);
        f->set_frame(PxRect::get(0, 0, 2, 2));
        return f;
    };
    auto firstEmpty = named("");
    EXPECT_EQ(frames->pushFrame(firstEmpty), firstEmpty);
    EXPECT_EQ(frames->pushFrame(named("")), firstEmpty);
    auto unnamed1 = named(std::nullopt), unnamed2 = named(std::nullopt);
    EXPECT_EQ(frames->pushFrame(unnamed1), unnamed1);
    EXPECT_EQ(frames->pushFrame(unnamed2), unnamed2);
    EXPECT_EQ(frames->get_numFrames(), 3);
    EXPECT_EQ(frames->getByName(""), firstEmpty.get());
    // For an absent name the two lookups differ: getByName gives null, while getIndexByName finds
    // the first unnamed frame, at index 1 behind the "" frame.
    EXPECT_EQ(frames->getByName(std::nullopt), nullptr);
    EXPECT_EQ(frames->getIndexByName(std::nullopt), 1);
    // addAtlasFrame also sees "" as taken, so it returns the stored frame and the new region is
    // not added.
    EXPECT_EQ(frames->addAtlasFrame(PxRect::get(4, 4, 2, 2), PxPoint::get(2, 2), PxPoint::get(0, 0), ""),
              firstEmpty);

    // Scripts see the same: "" is a key of framesHash, an unnamed frame's name is null.
    EXPECT_TRUE(frames->get_framesHash()->get(rt::Dynamic("")).asObject() == firstEmpty.get());
    EXPECT_TRUE(rt::getField(unnamed1.get(), "name").isNull());
    EXPECT_EQ(rt::getField(firstEmpty.get(), "name").asString(), "");
}

TEST_F(GraphicsTest, ASpriteSheetFrameClampsTheCallersRegion) {
    auto g = PxGraphic::fromRectangle(10, 10, 0);
    auto frames = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::TILES());
    auto region = PxRect::get(-5, -5, 20, 20);
    auto f = frames->addSpriteSheetFrame(region);
    // The region spans -5 to 15 both ways and is cut to the graphic's 0 to 10. This happens in
    // place, and the same object then becomes the frame's rectangle, so the caller should no
    // longer treat it as its own.
    EXPECT_TRUE(region->equals(PxRect::weak(0, 0, 10, 10)));
    EXPECT_EQ(f->frame, region);
    EXPECT_EQ(f->sourceSize->x(), 10);
    EXPECT_EQ(f->sourceSize->y(), 10);

    // A region wholly off the graphic is not refused: it still adds a frame, with width 0, and the
    // count rises.
    auto outside = frames->addSpriteSheetFrame(PxRect::get(20, 3, 5, 5));
    EXPECT_EQ(outside->frame->width, 0);
    EXPECT_EQ(frames->get_numFrames(), 2); // unnamed frames always append
}

TEST_F(GraphicsTest, ImageFramesAreSharedPerRegionAndBorder) {
    auto g = PxGraphic::fromRectangle(100, 50, 0);
    auto whole = PxImageFrame::fromGraphic(g);
    EXPECT_EQ(PxImageFrame::fromGraphic(g), whole);
    EXPECT_EQ(g->get_imageFrame(), whole.get());
    EXPECT_TRUE(whole->get_frame()->frame->equals(PxRect::weak(0, 0, 100, 50)));

    // Zero width and height mean the rest of the graphic from (10, 10): 100 - 10 = 90 and 50 - 10
    // = 40.
    auto fill = PxImageFrame::fromGraphic(g, PxRect::get(10, 10, 0, 0));
    EXPECT_TRUE(fill->get_frame()->frame->equals(PxRect::weak(10, 10, 90, 40)));
    // A region passed with zeros does not match the stored 90 × 40, so repeating the call makes
    // another collection.
    EXPECT_NE(PxImageFrame::fromGraphic(g, PxRect::get(10, 10, 0, 0)), fill);

    // From (90, 40) only 10 pixels are left each way, so the size is cut and the position stays.
    auto clamped = PxImageFrame::fromRectangle(rt::Dynamic(g), PxRect::get(90, 40, 20, 20));
    EXPECT_TRUE(clamped->get_frame()->frame->equals(PxRect::weak(90, 40, 10, 10)));

    auto empty = PxImageFrame::fromEmptyFrame(g, PxRect::get(0, 0, 100, 50));
    EXPECT_EQ(empty->get_frame()->type, PxFrameKind::EMPTY);
    // Empty frames are matched by size alone, so another position finds the same one. The size is
    // compared with its fraction, which makes 100.5 a different frame.
    EXPECT_EQ(PxImageFrame::fromEmptyFrame(g, PxRect::get(5, 5, 100, 50)), empty);
    EXPECT_NE(PxImageFrame::fromEmptyFrame(g, PxRect::get(0, 0, 100.5, 50)), empty);
    // The region lookups never hand out an empty frame, nor the reverse.
    EXPECT_EQ(PxImageFrame::findFrame(g.get(), PxRect::get(0, 0, 0, 0)), nullptr);
    EXPECT_EQ(PxImageFrame::findEmptyFrame(g.get(), PxRect::get(0, 0, 100, 50)), empty);
    // `fill` above is 90 × 40, but it is a regular frame and must not be returned here.
    EXPECT_EQ(PxImageFrame::findEmptyFrame(g.get(), PxRect::get(0, 0, 90, 40)), nullptr);
    // An IMAGE collection without frames matches nothing.
    auto bare = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::IMAGE());
    EXPECT_EQ(PxImageFrame::findFrame(g.get(), PxRect::get(0, 0, 100, 50)), whole);
}

TEST_F(GraphicsTest, AnImageFrameOfATurnedFrameCoversItsRawRegion) {
    auto g = PxGraphic::fromRectangle(64, 64, 0);
    auto atlas = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::ATLAS());
    // The stored 10 × 20 rectangle carries a turn, a 30 × 30 source and an offset of (3, 3). The
    // image frame takes over only the rectangle, so its source size is the raw 10 × 20 and its
    // angle and offset are 0.
    auto turned = atlas->addAtlasFrame(PxRect::get(4, 6, 10, 20), PxPoint::get(30, 30), PxPoint::get(3, 3), "t", -90);
    auto image = PxImageFrame::fromFrame(turned.get());
    PxFrame* f = image->get_frame();
    EXPECT_EQ(f->angle, 0);
    EXPECT_TRUE(f->frame->equals(PxRect::weak(4, 6, 10, 20)));
    EXPECT_EQ(f->offset->x(), 0);
    EXPECT_EQ(f->sourceSize->x(), 10);
    EXPECT_EQ(f->sourceSize->y(), 20);
    EXPECT_EQ(PxImageFrame::fromFrame(turned.get()), image);
}

TEST_F(GraphicsTest, BorderedImageFramesSampleRepeatedEdgePixels) {
    auto source = gradient(32, 32);
    // Naming the graphic "pic" makes the key of the bordered one predictable: the old key followed
    // by the border sizes.
    auto g = PxGraphic::fromBitmapData(source, false, "pic");
    auto image = PxImageFrame::fromBitmapAddSpacesAndBorders(rt::Dynamic(g), PxPoint::get(2, 2));
    ASSERT_TRUE(image);
    PxGraphic* bordered = image->get_frame()->get_parent();
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->key, "pic_Border:2_2");
    // Two pixels are added on each side: 32 + 2 × 2 = 36.
    EXPECT_EQ(bordered->width, 36);
    EXPECT_EQ(bordered->height, 36);
    EXPECT_TRUE(image->get_frame()->frame->equals(PxRect::weak(2, 2, 32, 32)));
    EXPECT_TRUE(image->border->equals(PxPoint::weak(2, 2)));
    EXPECT_EQ(bordered->bitmap->getPixel32(0, 0), source->getPixel32(0, 0));
    // Column 35 is in the right border. Less the border of 2 it would be picture column 33, past
    // the last one, so column 31 is repeated; row 20 is picture row 18.
    EXPECT_EQ(bordered->bitmap->getPixel32(35, 20), source->getPixel32(31, 18));
    // Painting leaves the border out, so the last pixel comes from (33, 33) of the bordered
    // bitmap.
    EXPECT_EQ(image->get_frame()->paint()->getPixel32(31, 31), source->getPixel32(31, 31));

    // The second call finds the cached bordered graphic.
    auto again = PxImageFrame::fromBitmapAddSpacesAndBorders(rt::Dynamic(g), PxPoint::get(2, 2));
    EXPECT_EQ(again->get_frame()->get_parent(), bordered);
}

TEST_F(GraphicsTest, AScriptPassingNullToACollectionGetsAnErrorNotACrash) {
    auto g = PxGraphic::fromRectangle(10, 10, 0);
    auto frames = rt::make<PxFramesCollection>(g.get(), PxFrameCollectionType::ATLAS());
    const rt::Dynamic null, rect(PxRect::get(0, 0, 2, 2)), point(PxPoint::get(2, 2));
    struct Case {
        const char* name;
        std::vector<rt::Dynamic> args;
    } cases[] = {
        {"addEmptyFrame", {null}},
        {"addSpriteSheetFrame", {null}},
        {"checkFrame", {null}},
        {"addAtlasFrame", {null, point, point, rt::Dynamic("a")}},
        {"addAtlasFrame", {rect, null, point, rt::Dynamic("b")}},
        {"addAtlasFrame", {rect, point, null, rt::Dynamic("c")}},
    };
    // The addAtlasFrame rows make one of the three objects null at a time. Each row has its own
    // name, so none can end early on a name stored by another.
    for (const Case& c : cases)
        EXPECT_THROW(rt::callMethod(frames.get(), c.name, rt::Args(c.args.data(), c.args.size())), rt::Error)
            << c.name;
    // A refused call must leave nothing behind in the list.
    EXPECT_EQ(frames->get_numFrames(), 0);
    // pushFrame differs from the calls above: null gives null back, without an error.
    EXPECT_FALSE(rt::callMethod(frames.get(), "pushFrame", rt::Args(&null, 1)).asObject());
}
