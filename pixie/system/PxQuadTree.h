#pragma once
// The broad phase behind PxG.overlap and PxG.collide: the objects of one or
// two groups sorted into a recursive split of the world rectangle; only
// pairs that share a node and whose swept boxes (from `last` to the current
// position) intersect reach the callbacks.
//
// A tree serves one call at a time: the call's working state lives in
// statics, so a callback must not start another overlap while one runs
// (PxG.overlap refuses that). Spent trees and list nodes go to caches and are
// reused, so a steady scene allocates nothing here.
#include "pixie/math/PxRect.h"
#include "runtime/Callback.h"

#include <cstdint>

class PxBasic;
class PxObject;
class PxLinkedList;

class PxQuadTree : public PxRect {
    PX_CLASS(PxQuadTree, PxRect)
public:
    using NotifyCallback = rt::Callback<void(PxObject*, PxObject*)>;
    using ProcessCallback = rt::Callback<bool(PxObject*, PxObject*)>;

    explicit PxQuadTree(double x = 0, double y = 0, double width = 0, double height = 0,
                        PxQuadTree* parent = nullptr);
    ~PxQuadTree() override;

    static constexpr int32_t A_LIST = 0;
    static constexpr int32_t B_LIST = 1;

    // How many times the root's size may be halved; set before a root is made.
    static int32_t divisions;
    // The smallest size that may still be divided, from the last root.
    static int32_t _min;
    static rt::Ref<PxObject> _object;
    static double _objectLeftEdge, _objectTopEdge, _objectRightEdge, _objectBottomEdge;
    static int32_t _list;
    static bool _useBothLists;
    static ProcessCallback _processingCallback;
    static NotifyCallback _notifyCallback;
    static PxLinkedList* _iterator;
    static double _objectHullX, _objectHullY, _objectHullWidth, _objectHullHeight;
    static double _checkObjectHullX, _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight;
    static int32_t _NUM_CACHED_QUAD_TREES;
    static rt::Ref<PxQuadTree> _cachedTreesHead;

    // A tree from the cache reset to the rectangle, else a new one.
    static rt::Ref<PxQuadTree> recycle(double x, double y, double width, double height,
                                       PxQuadTree* parent = nullptr);
    static void clearCache();

    // A child starts with every object its parent already lists; a root
    // (no parent) fixes _min from its size and `divisions`.
    void reset(double x, double y, double width, double height, PxQuadTree* parent = nullptr);
    // The first argument's objects go to list A, the second's to list B;
    // without a second, list A is tested against itself.
    void load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2 = nullptr, const NotifyCallback& notifyCallback = {},
              const ProcessCallback& processCallback = {});
    void add(PxBasic* objectOrGroup, int32_t list);
    void addObject();
    void addToList();
    // True when any pair counted (the process callback agreed, or there is
    // none).
    bool execute();
    bool overlapNode();
    // Returns the tree, its children and its list nodes to the caches. A
    // tree already returned is left alone.
    void destroy() override;

    bool exists = true;
    bool _canSubdivide = false;
    rt::Ref<PxLinkedList> _headA, _tailA, _headB, _tailB;
    rt::Ref<PxQuadTree> _northWestTree, _northEastTree, _southEastTree, _southWestTree;
    double _leftEdge = 0, _rightEdge = 0, _topEdge = 0, _bottomEdge = 0;
    double _halfWidth = 0, _halfHeight = 0;
    double _midpointX = 0, _midpointY = 0;
    rt::Ref<PxQuadTree> next;

private:
    void addToChild(rt::Ref<PxQuadTree>& child, double x, double y);
    static void appendTo(rt::Ref<PxLinkedList>& tail, PxObject* object);
    void addMember(PxBasic* member);
};
