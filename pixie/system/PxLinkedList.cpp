/*
 * Hands out list nodes and takes them back through one shared stack. recycle pops a node or makes
 * a new one, destroy pushes a whole chain, and both keep the counter in step with the stack. The
 * same next link serves a list in use and the stack, so a node's next must not be followed as a
 * list once it has been destroyed.
 */
#include "pixie/system/PxLinkedList.h"

#include "pixie/PxObject.h"

int32_t PxLinkedList::_NUM_CACHED_PX_LIST = 0;
rt::Ref<PxLinkedList> PxLinkedList::_cachedListsHead;

PxLinkedList::PxLinkedList() = default;

PxLinkedList::~PxLinkedList() {
    // A long chain is let go of node by node, not by nested destructors.
    rt::Ref<PxLinkedList> rest = std::move(next);
    while (rest && rest->refCount() == 1) rest = std::move(rest->next);
}

rt::Ref<PxLinkedList> PxLinkedList::recycle() {
    if (!_cachedListsHead) return rt::make<PxLinkedList>();
    // With A, B cached and a count of 2, this returns A and leaves B as the head with a count of
    // 1.
    rt::Ref<PxLinkedList> node = std::move(_cachedListsHead);
    _cachedListsHead = std::move(node->next);
    --_NUM_CACHED_PX_LIST;
    node->exists = true;
    node->next = nullptr;
    return node;
}

void PxLinkedList::clearCache() {
    rt::Ref<PxLinkedList> node = std::move(_cachedListsHead);
    while (node) {
        node->object = nullptr;
        node = std::move(node->next);
    }
    _NUM_CACHED_PX_LIST = 0;
}

void PxLinkedList::destroy() {
    // Walked, not recursed: a list may hold thousands of objects.
    rt::Ref<PxLinkedList> node(this);
    while (node && node->exists) {
        // The successor is taken out first, because next is about to point into the cache.
        // Destroying A, B, C leaves C on top of the stack.
        rt::Ref<PxLinkedList> rest = std::move(node->next);
        node->object = nullptr;
        // Marks the node as cached; a second destroy stops here instead of linking the stack into
        // itself.
        node->exists = false;
        node->next = std::move(_cachedListsHead);
        _cachedListsHead = node;
        ++_NUM_CACHED_PX_LIST;
        node = std::move(rest);
    }
}

PX_REGISTER(PxLinkedList, "pixie.system.PxLinkedList") {
    r.implements<IPxDestroyable>();
    r.field("object", &PxLinkedList::object);
    r.field("next", &PxLinkedList::next);
    r.field("exists", &PxLinkedList::exists);
    r.staticField("_NUM_CACHED_PX_LIST", &PxLinkedList::_NUM_CACHED_PX_LIST);
    r.staticField("_cachedListsHead", &PxLinkedList::_cachedListsHead);
    r.staticMethod("recycle", &PxLinkedList::recycle);
    r.staticMethod("clearCache", &PxLinkedList::clearCache);
    r.method("destroy", &PxLinkedList::destroy);
}
