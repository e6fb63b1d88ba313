/*
 * Finds which objects overlap by sorting them into a tree of quadrants and testing only those that
 * end up in the same node. A root is made or recycled, then load walks the groups, copies one
 * object's edges at a time into statics and sends it down through addObject to the nodes it
 * belongs in. execute then visits the nodes, and overlapNode compares the swept boxes and runs the
 * callbacks. destroy comes last: it hands the nodes to the cache that recycle draws from and
 * clears the stored callbacks, so it must wait until execute has returned.
 */
#include "pixie/system/PxQuadTree.h"

#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxLinkedList.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>

int32_t PxQuadTree::divisions = 6;
int32_t PxQuadTree::_min = 0;
rt::Ref<PxObject> PxQuadTree::_object;
double PxQuadTree::_objectLeftEdge = 0;
double PxQuadTree::_objectTopEdge = 0;
double PxQuadTree::_objectRightEdge = 0;
double PxQuadTree::_objectBottomEdge = 0;
int32_t PxQuadTree::_list = A_LIST;
bool PxQuadTree::_useBothLists = false;
PxQuadTree::ProcessCallback PxQuadTree::_processingCallback;
PxQuadTree::NotifyCallback PxQuadTree::_notifyCallback;
// A plain pointer, unlike _object: the list nodes it walks are kept alive by the tree's own head
// handles.
PxLinkedList* PxQuadTree::_iterator = nullptr;
double PxQuadTree::_objectHullX = 0;
double PxQuadTree::_objectHullY = 0;
double PxQuadTree::_objectHullWidth = 0;
double PxQuadTree::_objectHullHeight = 0;
double PxQuadTree::_checkObjectHullX = 0;
double PxQuadTree::_checkObjectHullY = 0;
double PxQuadTree::_checkObjectHullWidth = 0;
double PxQuadTree::_checkObjectHullHeight = 0;
int32_t PxQuadTree::_NUM_CACHED_QUAD_TREES = 0;
rt::Ref<PxQuadTree> PxQuadTree::_cachedTreesHead;

PxQuadTree::PxQuadTree(double newX, double newY, double newWidth, double newHeight, PxQuadTree* parent)
    : PxRect(newX, newY, newWidth, newHeight) {
    // A new tree goes through the same reset as a cached one, so both start in the same state.
    reset(newX, newY, newWidth, newHeight, parent);
}

PxQuadTree::~PxQuadTree() = default;

rt::Ref<PxQuadTree> PxQuadTree::recycle(double newX, double newY, double newWidth, double newHeight,
                                        PxQuadTree* parent) {
    if (!_cachedTreesHead) return rt::make<PxQuadTree>(newX, newY, newWidth, newHeight, parent);
    // Pops the head of a list chained through next. Moving next out also unlinks the tree, so it
    // does not drag the rest of the cache along.
    rt::Ref<PxQuadTree> tree = std::move(_cachedTreesHead);
    _cachedTreesHead = std::move(tree->next);
    --_NUM_CACHED_QUAD_TREES;
    tree->reset(newX, newY, newWidth, newHeight, parent);
    return tree;
}

// Unlinks the trees one at a time. Dropping only the head would release the whole chain through
// nested destructors, one level deep for each cached tree.
void PxQuadTree::clearCache() {
    rt::Ref<PxQuadTree> tree = std::move(_cachedTreesHead);
    while (tree) tree = std::move(tree->next);
    _NUM_CACHED_QUAD_TREES = 0;
}

// An empty list is one node without an object, so the first object fills that node and only later
// ones add a node. The caller's tail moves on to the new node while its head stays.
void PxQuadTree::appendTo(rt::Ref<PxLinkedList>& tail, PxObject* object) {
    if (tail->object) {
        rt::Ref<PxLinkedList> node = PxLinkedList::recycle();
        tail->next = node;
        tail = std::move(node);
    }
    tail->object = object;
}

void PxQuadTree::reset(double newX, double newY, double newWidth, double newHeight, PxQuadTree* parent) {
    exists = true;
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    // Head and tail start as the same empty node, which appendTo relies on: the first object
    // written through the tail is then also found from the head.
    _headA = _tailA = PxLinkedList::recycle();
    _headB = _tailB = PxLinkedList::recycle();

    if (parent) {
        // The parent's objects cover the whole parent, so this quadrant too.
        for (PxLinkedList* n = parent->_headA.get(); n && n->object; n = n->next.get()) appendTo(_tailA, n->object.get());
        for (PxLinkedList* n = parent->_headB.get(); n && n->object; n = n->next.get()) appendTo(_tailB, n->object.get());
    } else {
        // Scripts may set any number of divisions; fewer than one would
        // divide by zero.
        _min = rt::toInt(std::floor((width + height) / (2.0 * std::max(divisions, 1))));
    }
    // One side above _min is enough to split. A 640 by 480 root with 6 divisions gets _min =
    // floor(1120 / 12) = 93, so nodes of 320 by 240 and 160 by 120 may split, and those of 80 by
    // 60 may not.
    _canSubdivide = width > _min || height > _min;

    // Quadrants are made only when addToChild first needs them, so an empty quadrant costs nothing
    // and every walk over the children has to allow for null.
    _northWestTree = _northEastTree = _southEastTree = _southWestTree = nullptr;
    _leftEdge = x;
    _rightEdge = x + width;
    _halfWidth = width * 0.5;
    _midpointX = x + width * 0.5;
    _topEdge = y;
    _bottomEdge = y + height;
    _halfHeight = height * 0.5;
    _midpointY = y + height * 0.5;
}

void PxQuadTree::load(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2, const NotifyCallback& notifyCallback,
                      const ProcessCallback& processCallback) {
    // Nothing here empties the lists, so a second load without a reset would add to the objects
    // already sorted in.
    add(objectOrGroup1, A_LIST);
    if (objectOrGroup2) {
        add(objectOrGroup2, B_LIST);
        _useBothLists = true;
    } else {
        _useBothLists = false;
    }
    _notifyCallback = notifyCallback;
    _processingCallback = processCallback;
}

// Nested groups are walked recursively, and all objects found below one argument land in the same
// list.
void PxQuadTree::add(PxBasic* objectOrGroup, int32_t list) {
    _list = list;
    PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup);
    if (!group) {
        addMember(objectOrGroup);
        return;
    }
    for (int32_t i = 0; i < group->length; ++i) {
        // The list is read again each step: a destroyed group has none.
        PxBasic* member = group->members ? group->members->at(i) : nullptr;
        if (!member || !member->exists) continue;
        if (PxTypedGroupBase::resolveGroup(member)) add(member, list);
        else addMember(member);
    }
}

void PxQuadTree::addMember(PxBasic* member) {
    // Only objects have boxes; anything else in a group is not tested.
    auto* object = dynamic_cast<PxObject*>(member);
    // Objects that cannot collide on any side are left out here, which keeps them out of every
    // list instead of testing them per pair.
    if (!object || !object->exists || object->allowCollisions == PxObject::NONE) return;
    // The edges are worked out once and shared through statics by the whole descent. They describe
    // the current position only; the previous position comes in later, in overlapNode.
    _object = object;
    _objectLeftEdge = object->x;
    _objectTopEdge = object->y;
    _objectRightEdge = object->x + object->get_width();
    _objectBottomEdge = object->y + object->get_height();
    addObject();
}

void PxQuadTree::addToChild(rt::Ref<PxQuadTree>& child, double childX, double childY) {
    if (!child) child = recycle(childX, childY, _halfWidth, _halfHeight, this);
    child->addObject();
}

// An object is listed in a node that cannot split or that it covers completely. Otherwise it goes
// down: into one child if it lies strictly inside that quadrant, else into each quadrant it
// reaches.
void PxQuadTree::addObject() {
    const double l = _objectLeftEdge, t = _objectTopEdge, r = _objectRightEdge, b = _objectBottomEdge;
    if (!_canSubdivide || (_leftEdge >= l && _rightEdge <= r && _topEdge >= t && _bottomEdge <= b)) {
        addToList();
        return;
    }
    if (l > _leftEdge && r < _midpointX) {
        if (t > _topEdge && b < _midpointY) return addToChild(_northWestTree, _leftEdge, _topEdge);
        if (t > _midpointY && b < _bottomEdge) return addToChild(_southWestTree, _leftEdge, _midpointY);
    }
    if (l > _midpointX && r < _rightEdge) {
        if (t > _topEdge && b < _midpointY) return addToChild(_northEastTree, _midpointX, _topEdge);
        if (t > _midpointY && b < _bottomEdge) return addToChild(_southEastTree, _midpointX, _midpointY);
    }
    // Handles boxes that straddle a midpoint or touch an edge. In a 640 by 480 root at 0,0, a box
    // from x 310 to 330 and y 100 to 120 goes into both northern children. A box wholly outside a
    // root that can split matches no quadrant and is not listed.
    if (r > _leftEdge && l < _midpointX && b > _topEdge && t < _midpointY)
        addToChild(_northWestTree, _leftEdge, _topEdge);
    if (r > _midpointX && l < _rightEdge && b > _topEdge && t < _midpointY)
        addToChild(_northEastTree, _midpointX, _topEdge);
    if (r > _midpointX && l < _rightEdge && b > _midpointY && t < _bottomEdge)
        addToChild(_southEastTree, _midpointX, _midpointY);
    if (r > _leftEdge && l < _midpointX && b > _midpointY && t < _bottomEdge)
        addToChild(_southWestTree, _leftEdge, _midpointY);
}

// Also passes the object to the children that exist already. Children made later copy it from this
// node in reset, so either way a child lists all that its parent lists.
void PxQuadTree::addToList() {
    appendTo(_list == A_LIST ? _tailA : _tailB, _object.get());
    if (!_canSubdivide) return;
    for (PxQuadTree* child : {_northWestTree.get(), _northEastTree.get(), _southEastTree.get(), _southWestTree.get()})
        if (child) child->addToList();
}

// Two objects that share several nodes are met in each of them, so the callbacks can see the same
// pair more than once in a run.
bool PxQuadTree::execute() {
    bool overlapProcessed = false;
    if (_headA && _headA->object) {
        for (PxLinkedList* node = _headA.get(); node; node = node->next.get()) {
            _object = node->object;
            // With one list the partners start after the object itself, so A, B, C gives AB, AC
            // and BC, and no pair is repeated within the node. With two lists each object of A
            // meets the whole of B.
            _iterator = _useBothLists ? _headB.get() : node->next.get();
            if (_object && _object->exists && _object->allowCollisions > 0 && _iterator && _iterator->object &&
                overlapNode())
                overlapProcessed = true;
        }
    }
    // The flag is set only after the child has run, so an earlier hit never keeps the remaining
    // quadrants from being searched.
    for (PxQuadTree* child : {_northWestTree.get(), _northEastTree.get(), _southEastTree.get(), _southWestTree.get()})
        if (child && child->execute()) overlapProcessed = true;
    return overlapProcessed;
}

namespace {
// The box an object swept through in its last update; false once destroyed.
bool hull(const PxObject* o, double w, double h, double& hx, double& hy, double& hw, double& hh) {
    if (!o->last) return false;
    const double lx = o->last->x(), ly = o->last->y();
    // An object 16 wide that moved from x 10 to 25 gets hx = 10 and hw = 16 + 15 = 31, so its box
    // spans 10 to 41.
    hx = std::min(o->x, lx);
    hy = std::min(o->y, ly);
    hw = w + std::fabs(o->x - lx);
    hh = h + std::fabs(o->y - ly);
    return true;
}
} // namespace

bool PxQuadTree::overlapNode() {
    bool overlapProcessed = false;
    // Held for the walk: a callback may drop the last other handle.
    rt::Ref<PxObject> object = _object;
    while (_iterator) {
        // Callbacks may move or kill either object: tested again every pair.
        if (!object->exists || object->allowCollisions < 1) break;
        rt::Ref<PxObject> checkObject = _iterator->object;
        // The same object can stand in both lists, for example when a group is tested against one
        // of its members. The hull calls also fill the statics compared below, so both must
        // succeed first.
        if (!checkObject || checkObject == object || !checkObject->exists || checkObject->allowCollisions < 1 ||
            !hull(object.get(), object->get_width(), object->get_height(), _objectHullX, _objectHullY,
                  _objectHullWidth, _objectHullHeight) ||
            !hull(checkObject.get(), checkObject->get_width(), checkObject->get_height(), _checkObjectHullX,
                  _checkObjectHullY, _checkObjectHullWidth, _checkObjectHullHeight)) {
            _iterator = _iterator->next.get();
            continue;
        }
        // The comparisons are strict: boxes that merely touch, such as 0 to 10 and 10 to 20, do
        // not overlap.
        if (_objectHullX + _objectHullWidth > _checkObjectHullX &&
            _objectHullX < _checkObjectHullX + _checkObjectHullWidth &&
            _objectHullY + _objectHullHeight > _checkObjectHullY &&
            _objectHullY < _checkObjectHullY + _checkObjectHullHeight) {
            // The process callback decides whether the pair counts; the notify callback runs only
            // for pairs that do.
            if (!_processingCallback || _processingCallback(object.get(), checkObject.get())) {
                overlapProcessed = true;
                if (_notifyCallback) _notifyCallback(object.get(), checkObject.get());
            }
        }
        if (_iterator) _iterator = _iterator->next.get();
    }
    return overlapProcessed;
}

void PxQuadTree::destroy() {
    // Pushing a tree twice would loop the cache onto itself.
    if (!exists) return;
    for (rt::Ref<PxLinkedList>* list : {&_headA, &_headB, &_tailA, &_tailB}) {
        if (*list) (*list)->destroy();
        *list = nullptr;
    }
    for (rt::Ref<PxQuadTree>* child : {&_northWestTree, &_northEastTree, &_southWestTree, &_southEastTree}) {
        if (*child) (*child)->destroy();
        *child = nullptr;
    }
    // Callbacks and the object handle are shared by all trees, so destroying even one child clears
    // them for the whole tree.
    _object = nullptr;
    _processingCallback = nullptr;
    _notifyCallback = nullptr;
    exists = false;
    next = std::move(_cachedTreesHead);
    // The cache takes its own handle, which keeps the tree alive after the caller drops it, until
    // recycle or clearCache takes it out.
    _cachedTreesHead = rt::Ref<PxQuadTree>(this);
    ++_NUM_CACHED_QUAD_TREES;
}

using Q = PxQuadTree;

PX_REGISTER(PxQuadTree, "pixie.system.PxQuadTree") {
    rt::Dynamic none;
    r.field("exists", &Q::exists);
    r.field("_canSubdivide", &Q::_canSubdivide);
    r.field("_headA", &Q::_headA);
    r.field("_tailA", &Q::_tailA);
    r.field("_headB", &Q::_headB);
    r.field("_tailB", &Q::_tailB);
    r.field("_northWestTree", &Q::_northWestTree);
    r.field("_northEastTree", &Q::_northEastTree);
    r.field("_southEastTree", &Q::_southEastTree);
    r.field("_southWestTree", &Q::_southWestTree);
    r.field("_leftEdge", &Q::_leftEdge);
    r.field("_rightEdge", &Q::_rightEdge);
    r.field("_topEdge", &Q::_topEdge);
    r.field("_bottomEdge", &Q::_bottomEdge);
    r.field("_halfWidth", &Q::_halfWidth);
    r.field("_halfHeight", &Q::_halfHeight);
    r.field("_midpointX", &Q::_midpointX);
    r.field("_midpointY", &Q::_midpointY);
    r.field("next", &Q::next);
    r.staticProperty("A_LIST", +[] { return Q::A_LIST; });
    r.staticProperty("B_LIST", +[] { return Q::B_LIST; });
    r.staticField("divisions", &Q::divisions);
    r.staticField("_min", &Q::_min);
    r.staticField("_object", &Q::_object);
    r.staticField("_objectLeftEdge", &Q::_objectLeftEdge);
    r.staticField("_objectTopEdge", &Q::_objectTopEdge);
    r.staticField("_objectRightEdge", &Q::_objectRightEdge);
    r.staticField("_objectBottomEdge", &Q::_objectBottomEdge);
    r.staticField("_list", &Q::_list);
    r.staticField("_useBothLists", &Q::_useBothLists);
    r.staticField("_processingCallback", &Q::_processingCallback);
    r.staticField("_notifyCallback", &Q::_notifyCallback);
    r.staticProperty("_iterator", +[] { return Q::_iterator; });
    r.staticField("_objectHullX", &Q::_objectHullX);
    r.staticField("_objectHullY", &Q::_objectHullY);
    r.staticField("_objectHullWidth", &Q::_objectHullWidth);
    r.staticField("_objectHullHeight", &Q::_objectHullHeight);
    r.staticField("_checkObjectHullX", &Q::_checkObjectHullX);
    r.staticField("_checkObjectHullY", &Q::_checkObjectHullY);
    r.staticField("_checkObjectHullWidth", &Q::_checkObjectHullWidth);
    r.staticField("_checkObjectHullHeight", &Q::_checkObjectHullHeight);
    r.staticField("_NUM_CACHED_QUAD_TREES", &Q::_NUM_CACHED_QUAD_TREES);
    r.staticField("_cachedTreesHead", &Q::_cachedTreesHead);
    r.staticMethod("recycle", &Q::recycle, {none});
    r.staticMethod("clearCache", &Q::clearCache);
    r.method("reset", &Q::reset, {none});
    r.method("load", &Q::load, {none, none, none});
    r.method("add", &Q::add);
    r.method("addObject", &Q::addObject);
    r.method("addToList", &Q::addToList);
    r.method("execute", &Q::execute);
    r.method("overlapNode", &Q::overlapNode);
    r.method("destroy", &Q::destroy);
    // With no arguments this makes a root of zero size: _min is 0, neither side exceeds it, and
    // all objects loaded stay in its one node.
    r.constructor<double, double, double, double, PxQuadTree*>(
        {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), none});
}
