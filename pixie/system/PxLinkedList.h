#pragma once
// A singly linked node holding one object of a quad-tree node's list. An
// empty list is one node with no object. Spent nodes go to a cache (a stack
// linked through `next`) and are handed out again, because trees are built
// and torn down several times per frame.
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxObject;

class PxLinkedList : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxLinkedList, rt::Object)
public:
    PxLinkedList();
    ~PxLinkedList() override;

    static int32_t _NUM_CACHED_PX_LIST;
    static rt::Ref<PxLinkedList> _cachedListsHead;

    // A node from the cache, else a new one; in use, with no successor.
    static rt::Ref<PxLinkedList> recycle();
    // Forgets every cached node.
    static void clearCache();

    // Returns this node and the rest of its chain to the cache. A node
    // already returned is left alone, so reaching it again is harmless.
    void destroy() override;

    rt::Ref<PxObject> object;
    rt::Ref<PxLinkedList> next;
    bool exists = true;
};
