/*
 * Builds small trees of sprites and bitmaps and checks child order, parent links, transforms and
 * bounds, then the bounds of drawn shapes and the names of blend modes. A parent keeps its
 * children alive, but a child's link back does not keep the parent. Positions pass through each
 * ancestor's transform, so the expected numbers combine offsets and scales along the path to the
 * stage. Each test makes its own objects and shares none with the others.
 */
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DisplayTree, ChildListOperations) {
    auto root = rt::make<Sprite>();
    auto a = rt::make<Sprite>(), b = rt::make<Sprite>(), c = rt::make<Sprite>();
    root->addChild(a);
    root->addChild(b);
    // Inserting at 0 shifts the others up: the order is now c, a, b.
    root->addChildAt(c, 0);
    ASSERT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->getChildAt(0), c.get());
    EXPECT_EQ(root->getChildIndex(b.get()), 2);
    root->setChildIndex(c.get(), 2);
    EXPECT_EQ(root->getChildAt(2), c.get());
    // Reading or removing past the end gives null, while adding past the end throws, as the next
    // test shows.
    EXPECT_EQ(root->getChildAt(5), nullptr);
    // Adding a child again moves it to the top.
    root->addChild(a);
    EXPECT_EQ(root->getChildIndex(a.get()), 2);
    EXPECT_EQ(root->numChildren(), 3);
    // Reparenting.
    auto other = rt::make<Sprite>();
    // Adding to a new parent also takes b out of the old one, leaving c, a in root.
    other->addChild(b);
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(b->parent(), other.get());
    EXPECT_TRUE(other->contains(b.get()));
    EXPECT_FALSE(root->contains(b.get()));
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_EQ(root->removeChild(b.get()), nullptr) << "not a child";
    auto removed = root->removeChildAt(0);
    EXPECT_EQ(removed->parent(), nullptr);
    EXPECT_EQ(root->removeChildAt(9), nullptr);
}

TEST(DisplayTree, InvalidChildOperationsThrow) {
    auto root = rt::make<Sprite>();
    auto child = rt::make<Sprite>();
    root->addChild(child);
    EXPECT_THROW(root->addChild(root), rt::Error);
    // root is already the parent of child, so this would close a loop in the tree.
    EXPECT_THROW(child->addChild(root), rt::Error);
    EXPECT_THROW(root->addChildAt(rt::make<Sprite>(), 5), rt::Error);
    EXPECT_THROW(root->setChildIndex(rt::make<Sprite>().get(), 0), rt::Error);
    EXPECT_THROW(root->addChild(nullptr), rt::Error);
}

TEST(DisplayTree, ChildrenOutliveTheirParentSafely) {
    rt::Ref<Sprite> child = rt::make<Sprite>();
    {
        auto parent = rt::make<Sprite>();
        parent->addChild(child);
    }
    // The parent's last reference went at the brace, so its end must clear the link or the child
    // would point at freed memory.
    EXPECT_EQ(child->parent(), nullptr);
}

TEST(DisplayTree, TransformPropertiesAndMatrix) {
    auto s = rt::make<Sprite>();
    s->setX(10);
    s->setY(20);
    s->setScaleX(2);
    s->setRotation(90);
    const Matrix& m = s->matrix();
    // Scale 2 turned by 90 degrees gives a = 2 cos 90 = 0 and b = 2 sin 90 = 2. The zeros must be
    // practically exact: the tiny remainder of a plain cosine of pi / 2 would fail here.
    EXPECT_DOUBLE_EQ(m.a, 0);
    EXPECT_DOUBLE_EQ(m.b, 2);
    EXPECT_DOUBLE_EQ(m.c, -1);
    EXPECT_DOUBLE_EQ(m.d, 0);
    EXPECT_DOUBLE_EQ(m.tx, 10);
    s->setRotation(270);
    // Angles are folded: 270 reads back as -90.
    EXPECT_DOUBLE_EQ(s->rotation(), -90);
    s->setMatrix(Matrix(0, 3, -3, 0, 5, 6));
    // Setting a matrix updates the properties too: (a, b) = (0, 3) has length 3 and points at 90
    // degrees.
    EXPECT_DOUBLE_EQ(s->scaleX(), 3);
    EXPECT_DOUBLE_EQ(s->rotation(), 90);
    EXPECT_DOUBLE_EQ(s->x(), 5);
}

TEST(DisplayTree, BoundsSizeAndCoordinateConversion) {
    auto stage = rt::make<Stage>(100, 100);
    auto parent = rt::make<Sprite>();
    parent->setX(50);
    parent->setScaleX(2);
    stage->addChild(parent);
    auto bmp = rt::make<Bitmap>(rt::make<BitmapData>(10, 4));
    bmp->setX(5);
    parent->addChild(bmp);
    // The bitmap's x of 5 and width of 10 are doubled and moved by 50: 60 and 20.
    EXPECT_EQ(parent->getBounds(), Rectangle(60, 0, 20, 4));
    EXPECT_EQ(bmp->getBounds(parent.get()), Rectangle(5, 0, 10, 4));
    EXPECT_DOUBLE_EQ(parent->width(), 20);
    bmp->setWidth(30);
    EXPECT_DOUBLE_EQ(bmp->scaleX(), 3);
    // Local x 1 is scaled to 3, moved to 8, doubled to 16 and moved to 66.
    EXPECT_EQ(bmp->localToGlobal({1, 1}), Point(50 + 2 * (5 + 3), 1));
    const Point back = bmp->globalToLocal({66, 1});
    EXPECT_DOUBLE_EQ(back.x, 1);
    stage->setMousePosition(70, 2);
    // (70 - 50) / 2 = 10.
    EXPECT_DOUBLE_EQ(parent->mouseX(), 10);
    // A scroll rect limits bounds and moves the content.
    parent->setScrollRect(Rectangle(5, 0, 5, 4));
    // The rect's corner is drawn at the parent's origin, so bounds start at 50, and its width of 5
    // is doubled to 10.
    EXPECT_EQ(parent->getBounds(), Rectangle(50, 0, 10, 4));
}

TEST(DisplayTree, GraphicsBoundsCoverRectsQuadsAndTriangles) {
    auto g = rt::make<Graphics>();
    Rectangle r;
    EXPECT_FALSE(g->bounds(r));
    g->beginFill(0xFF0000);
    g->drawRect(1, 2, 3, 4);
    const std::vector<double> rects{0, 0, 10, 10};
    const std::vector<double> tr{1, 0, 0, 1, 20, 30};
    // The transform moves the 10 x 10 quad to (20, 30), so it reaches (30, 40). With the
    // triangle's left corner at -5 the union is 35 wide and 40 high.
    g->drawQuads(rects, nullptr, &tr);
    const std::vector<double> v{-5, 0, 0, 0, 0, 1};
    g->drawTriangles(v);
    ASSERT_TRUE(g->bounds(r));
    EXPECT_EQ(r, Rectangle(-5, 0, 35, 40));
    g->clear();
    EXPECT_TRUE(g->empty());
    EXPECT_FALSE(g->bounds(r));
}

TEST(BlendMode, NamesRoundTrip) {
    for (const char* n : {"normal", "add", "multiply", "screen", "subtract", "erase", "lighten", "darken"})
        EXPECT_STREQ(blendModeName(blendModeFromString(n)), n);
    // An unknown name falls back to normal and does not throw.
    EXPECT_EQ(blendModeFromString("bogus"), BlendMode::NORMAL);
}

} // namespace
} // namespace platform
