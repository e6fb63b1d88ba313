#pragma once
// Spare bitmaps kept for reuse, so code that needs a scratch bitmap for a
// moment does not allocate one each time. A list with the most recently
// returned bitmap at the head and the oldest at the tail; when the pool is
// over its limit the oldest is disposed.
//
// A bitmap handed to put belongs to the pool: it may be disposed at any
// later put, limit change or clear, and get may hand it to someone else.
#include "platform/geom/Rectangle.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>

namespace platform {
class BitmapData;
}

// One entry of the list. The list owns its nodes through _head and each
// node's `next`; `prev` and the pool's tail only point back, so the list
// never holds itself alive.
class PxBitmapDataPoolNode : public rt::Object {
    PX_CLASS(PxBitmapDataPoolNode, rt::Object)
public:
    explicit PxBitmapDataPoolNode(const rt::Ref<platform::BitmapData>& bmd = nullptr,
                                  PxBitmapDataPoolNode* prev = nullptr,
                                  const rt::Ref<PxBitmapDataPoolNode>& next = nullptr)
        : bmd(bmd), prev(prev), next(next) {}

    PxBitmapDataPoolNode* get_prev() const { return prev.get(); }
    PxBitmapDataPoolNode* set_prev(PxBitmapDataPoolNode* node) {
        prev = node;
        return node;
    }

    rt::Ref<platform::BitmapData> bmd;
    rt::Weak<PxBitmapDataPoolNode> prev;
    rt::Ref<PxBitmapDataPoolNode> next;
};

class PxBitmapDataPool : public rt::Object {
    PX_CLASS(PxBitmapDataPool, rt::Object)
public:
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using NodeRef = rt::Ref<PxBitmapDataPoolNode>;

    // The newest pooled bitmap with the asked transparency that is at least
    // w × h (exactly, with exactSize); with a fill colour its top-left w × h
    // is filled and the rest keeps its old pixels. When none fits, a new
    // bitmap filled with the colour (white without one).
    static BitmapRef get(int32_t w, int32_t h, bool transparent = true, std::optional<uint32_t> fillColor = {},
                         bool exactSize = false);
    // Keeps the bitmap at the head, disposing the oldest when the pool is
    // full. A limit of 0 or less keeps nothing: the bitmap is disposed. Null
    // and bitmaps already pooled are ignored (one bitmap must not be handed
    // out twice).
    static void put(const BitmapRef& bmd);
    // Disposes every pooled bitmap.
    static void clear();

    static int32_t get_maxLength() { return maxLength; }
    // Lowering the limit disposes the oldest bitmaps beyond it.
    static int32_t set_maxLength(int32_t value);
    static PxBitmapDataPoolNode* get__tail() { return _tail.get(); }

    static int32_t maxLength;
    static int32_t length;
    static NodeRef _head;
    static rt::Weak<PxBitmapDataPoolNode> _tail;
    static platform::Rectangle _rect;

private:
    PxBitmapDataPool() = default;
    static void unlink(PxBitmapDataPoolNode* node);
    static void evictTail();
};
