#include "pixie/PxObject.h"
#include "pixie/group/PxGroup.h"
#include "pixie/system/PxLinkedList.h"
#include "pixie/system/PxQuadTree.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<PxObject*, PxObject*>>;

struct QuadTreeTest : ::testing::Test {
    Pairs offered;
    PxQuadTree::ProcessCallback record = [this](PxObject* a, PxObject* b) {
        offered.emplace_back(a, b);
        return true;
    };

    void TearDown() override { PxQuadTree::divisions = 6; }

    // One overlap call over the world rectangle, as PxG.overlap makes it.
    bool run(double w, double h, PxBasic* a, PxBasic* b = nullptr) {
        auto root = PxQuadTree::recycle(0, 0, w, h);
        root->load(a, b, {}, record);
        const bool result = root->execute();
        root->destroy();
        return result;
    }

    // Whether the object is listed anywhere in the subtree.
    static bool listedIn(const PxQuadTree* tree, const PxObject* o) {
        if (!tree) return false;
        for (PxLinkedList* node = tree->_headA.get(); node && node->object; node = node->next.get())
            if (node->object.get() == o) return true;
        for (const PxQuadTree* child : {tree->_northWestTree.get(), tree->_northEastTree.get(),
                                        tree->_southEastTree.get(), tree->_southWestTree.get()})
            if (listedIn(child, o)) return true;
        return false;
    }

    static int listLength(const rt::Ref<PxLinkedList>& head) {
        int n = 0;
        for (PxLinkedList* node = head.get(); node && node->object; node = node->next.get()) ++n;
        return n;
    }
};

rt::Ref<PxObject> box(double x, double y, double w = 10, double h = 10) { return rt::make<PxObject>(x, y, w, h); }

} // namespace

TEST_F(QuadTreeTest, MinimumSizeComesFromTheRootAndDivisions) {
    auto root = PxQuadTree::recycle(-10, -10, 1300, 740);
    EXPECT_EQ(PxQuadTree::_min, 170); // floor(2040 / 12)
    EXPECT_TRUE(root->_canSubdivide);
    root->destroy();

    PxQuadTree::divisions = 1;
    root = PxQuadTree::recycle(0, 0, 100, 100);
    EXPECT_EQ(PxQuadTree::_min, 100);
    EXPECT_FALSE(root->_canSubdivide);
    // Nothing can be divided: every object stays in the root's list.
    auto group = rt::make<PxGroup>();
    group->add(box(5, 5));
    group->add(box(80, 80));
    root->load(group.get());
    EXPECT_EQ(listLength(root->_headA), 2);
    EXPECT_EQ(root->_northWestTree, nullptr);
    root->destroy();
}

TEST_F(QuadTreeTest, OneListOffersEachPairOnceTwoListsOfferEveryCrossPair) {
    auto a = box(10, 10), b = box(15, 15), c = box(18, 12);
    auto group = rt::make<PxGroup>();
    for (auto& o : {a, b, c}) group->add(o);
    EXPECT_TRUE(run(1000, 1000, group.get()));
    std::set<std::set<PxObject*>> unique;
    for (auto [x, y] : offered) unique.insert({x, y});
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(unique.size(), 3u);

    offered.clear();
    auto others = rt::make<PxGroup>();
    auto d = box(12, 12), e = box(500, 500);
    others->add(d);
    others->add(e);
    EXPECT_TRUE(run(1000, 1000, group.get(), others.get()));
    // e is far away: only the three pairs with d.
    ASSERT_EQ(offered.size(), 3u);
    for (auto [x, y] : offered) EXPECT_EQ(y, d.get());
}

TEST_F(QuadTreeTest, SweptBoxesFindAPairThatPassedThroughEachOther) {
    // b jumped from the left of a to its right in one step.
    auto a = box(100, 100);
    auto b = box(120, 100);
    b->last->set(80, 100);
    auto group = rt::make<PxGroup>();
    group->add(a);
    group->add(b);
    EXPECT_TRUE(run(1000, 1000, group.get()));
    EXPECT_EQ(offered.size(), 1u);

    // Without the sweep they share no pixel.
    offered.clear();
    b->last->set(120, 100);
    EXPECT_FALSE(run(1000, 1000, group.get()));
    EXPECT_TRUE(offered.empty());
}

TEST_F(QuadTreeTest, SkipsDeadSolidlessAndOutsideObjects) {
    auto a = box(10, 10), dead = box(12, 12), ghost = box(14, 14), outside = box(-50, -50, 30, 30);
    outside->last->set(-50, -50);
    dead->kill();
    ghost->allowCollisions = PxObject::NONE;
    auto group = rt::make<PxGroup>();
    for (auto& o : {a, dead, ghost, outside}) group->add(o);
    // outside overlaps nothing in the world rectangle, the rest are left out.
    EXPECT_FALSE(run(1000, 1000, group.get()));
    EXPECT_TRUE(offered.empty());
}

TEST_F(QuadTreeTest, ObjectsLandInTheNodesTheyOverlap) {
    auto root = PxQuadTree::recycle(0, 0, 1000, 1000);
    auto big = box(-10, -10, 2000, 2000); // larger than the world
    auto onMidline = box(495, 100, 10, 10); // straddles x = 500
    auto inCorner = box(10, 10);
    auto group = rt::make<PxGroup>();
    for (auto& o : {big, onMidline, inCorner}) group->add(o);
    root->load(group.get());

    EXPECT_EQ(root->_headA->object, big); // stops at the root
    EXPECT_EQ(listLength(root->_headA), 1);
    // On the midline: in both northern quadrants, never in the southern ones.
    EXPECT_TRUE(listedIn(root->_northWestTree.get(), onMidline.get()));
    EXPECT_TRUE(listedIn(root->_northEastTree.get(), onMidline.get()));
    EXPECT_EQ(root->_southEastTree, nullptr);
    EXPECT_EQ(root->_southWestTree, nullptr);
    EXPECT_FALSE(listedIn(root->_northEastTree.get(), inCorner.get()));
    // Children start with what the root already listed.
    EXPECT_EQ(root->_northEastTree->_headA->object, big);
    root->destroy();
}

TEST_F(QuadTreeTest, DestroyedTreesAndListNodesGoBackToTheCaches) {
    PxQuadTree::clearCache();
    PxLinkedList::clearCache();
    auto group = rt::make<PxGroup>();
    for (int i = 0; i < 40; ++i) group->add(box(i * 25.0, i * 25.0));
    run(1000, 1000, group.get());
    const int trees = PxQuadTree::_NUM_CACHED_QUAD_TREES;
    const int lists = PxLinkedList::_NUM_CACHED_PX_LIST;
    EXPECT_GT(trees, 1);
    EXPECT_GT(lists, 40);

    // The same call again takes everything from the caches and gives it back.
    run(1000, 1000, group.get());
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, trees);
    EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, lists);

    // A second destroy of a spent tree or node changes nothing.
    rt::Ref<PxQuadTree> spent = PxQuadTree::_cachedTreesHead;
    spent->destroy();
    PxLinkedList::_cachedListsHead->destroy();
    EXPECT_EQ(PxQuadTree::_NUM_CACHED_QUAD_TREES, trees);
    EXPECT_EQ(PxLinkedList::_NUM_CACHED_PX_LIST, lists);
}
