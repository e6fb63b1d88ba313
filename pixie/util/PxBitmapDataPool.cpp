#include "pixie/util/PxBitmapDataPool.h"

#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"

#include <vector>

int32_t PxBitmapDataPool::maxLength = 8;
int32_t PxBitmapDataPool::length = 0;
PxBitmapDataPool::NodeRef PxBitmapDataPool::_head;
rt::Weak<PxBitmapDataPoolNode> PxBitmapDataPool::_tail;
platform::Rectangle PxBitmapDataPool::_rect;

namespace {
// Nodes that left the list and that nothing else holds, for the next put:
// a get and a put then make nothing (a node and its weak link's control
// block would be two allocations every time).
std::vector<PxBitmapDataPool::NodeRef>& spareNodes() {
    static std::vector<PxBitmapDataPool::NodeRef> nodes;
    return nodes;
}
} // namespace

void PxBitmapDataPool::unlink(PxBitmapDataPoolNode* node) {
    // The node may be owned only by its neighbour's link cut below.
    NodeRef keep(node);
    PxBitmapDataPoolNode* prev = node->prev.get();
    NodeRef next = node->next;
    if (prev) prev->next = next;
    else _head = next;
    if (next) next->prev = prev;
    else _tail = prev;
    node->prev = nullptr;
    node->next = nullptr;
    --length;
}

void PxBitmapDataPool::evictTail() {
    PxBitmapDataPoolNode* tail = _tail.get();
    if (!tail) return;
    NodeRef keep(tail);
    if (tail->bmd) tail->bmd->dispose();
    unlink(tail);
}

PxBitmapDataPool::BitmapRef PxBitmapDataPool::get(int32_t w, int32_t h, bool transparent,
                                                  std::optional<uint32_t> fillColor, bool exactSize) {
    for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get()) {
        const BitmapRef& bmd = node->bmd;
        if (!bmd || bmd->transparent() != transparent || bmd->width() < w || bmd->height() < h) continue;
        if (exactSize && (bmd->width() != w || bmd->height() != h)) continue;
        BitmapRef taken = bmd;
        NodeRef spare(node);
        unlink(node);
        if (spare->refCount() == 1) {
            spare->bmd = nullptr;
            spareNodes().push_back(std::move(spare));
        }
        if (fillColor) {
            _rect.setTo(0, 0, w, h);
            taken->fillRect(_rect, *fillColor);
        }
        return taken;
    }
    return rt::make<platform::BitmapData>(w, h, transparent, fillColor.value_or(0xFFFFFFFF));
}

void PxBitmapDataPool::put(const BitmapRef& bmd) {
    if (!bmd) return;
    for (PxBitmapDataPoolNode* node = _head.get(); node; node = node->next.get())
        if (node->bmd == bmd) return;
    if (maxLength <= 0) {
        bmd->dispose();
        return;
    }
    if (length >= maxLength) evictTail();
    NodeRef node;
    if (auto& spare = spareNodes(); !spare.empty()) {
        node = std::move(spare.back());
        spare.pop_back();
        node->bmd = bmd;
        node->next = _head;
    } else {
        node = rt::make<PxBitmapDataPoolNode>(bmd, nullptr, _head);
    }
    if (_head) _head->prev = node.get();
    else _tail = node;
    _head = node;
    ++length;
}

void PxBitmapDataPool::clear() {
    // Links are cut node by node so that a node a script still holds does
    // not keep the rest of the old list alive.
    while (_head) {
        NodeRef node = _head;
        if (node->bmd) node->bmd->dispose();
        unlink(node.get());
    }
    length = 0;
    _tail = nullptr;
}

int32_t PxBitmapDataPool::set_maxLength(int32_t value) {
    if (value != maxLength)
        while (length > value && _tail) evictTail();
    return maxLength = value;
}

PX_REGISTER(PxBitmapDataPoolNode, "pixie.util._PxBitmapDataPool.PxBitmapDataPoolNode") {
    using N = PxBitmapDataPoolNode;
    r.field("bmd", &N::bmd);
    r.property("prev", &N::get_prev, &N::set_prev);
    r.field("next", &N::next);
    r.constructor<rt::Ref<platform::BitmapData>, PxBitmapDataPoolNode*, rt::Ref<PxBitmapDataPoolNode>>(
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
}

PX_REGISTER(PxBitmapDataPool, "pixie.util.PxBitmapDataPool") {
    using P = PxBitmapDataPool;
    r.staticOnly();
    r.staticProperty("maxLength", &P::get_maxLength, &P::set_maxLength);
    r.staticField("length", &P::length);
    r.staticField("_head", &P::_head);
    r.staticProperty("_tail", &P::get__tail);
    r.staticMethod("get", &P::get, {rt::Dynamic(true), rt::Dynamic(), rt::Dynamic(false)});
    r.staticMethod("put", &P::put);
    r.staticMethod("clear", &P::clear);
}
