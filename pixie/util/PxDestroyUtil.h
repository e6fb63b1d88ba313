#pragma once
// Null-safe release helpers. Each returns null (disposeIfNotEqual: the kept
// bitmap) so a field is released and cleared in one statement:
//
//   _frames = PxDestroyUtil::destroy(_frames);
//   _points = PxDestroyUtil::putArray(_points);
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/IPxPooled.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <cstddef>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

class PxDestroyUtil : public rt::Object {
    PX_CLASS(PxDestroyUtil, rt::Object)
public:
    static std::nullptr_t destroy(IPxDestroyable* object) {
        if (object) object->destroy();
        return nullptr;
    }
    template <class T>
    static std::nullptr_t destroy(const rt::Ref<T>& object) {
        // The handle is held across the call: destroy() may drop the owner's.
        if (rt::Ref<T> keep = object) static_cast<IPxDestroyable*>(keep.get())->destroy();
        return nullptr;
    }

    // Destroys every non-null element in index order, then empties the list
    // (so an element's destroy still sees the list full).
    template <class T>
    static std::nullptr_t destroyArray(std::vector<rt::Ref<T>>& array) {
        return releaseEach(array, [](const rt::Ref<T>& e) { destroy(e); });
    }
    template <class T>
    static std::nullptr_t destroyArray(const rt::Ref<PxArray<T>>& array) {
        if (rt::Ref<PxArray<T>> keep = array) destroyArray(keep->items);
        return nullptr;
    }

    static std::nullptr_t put(IPxPooled* object) {
        if (object) object->put();
        return nullptr;
    }
    template <class T>
    static std::nullptr_t put(const rt::Ref<T>& object) {
        if (rt::Ref<T> keep = object) static_cast<IPxPooled*>(keep.get())->put();
        return nullptr;
    }
    template <class T>
    static std::nullptr_t putArray(std::vector<rt::Ref<T>>& array) {
        return releaseEach(array, [](const rt::Ref<T>& e) { put(e); });
    }
    template <class T>
    static std::nullptr_t putArray(const rt::Ref<PxArray<T>>& array) {
        if (rt::Ref<PxArray<T>> keep = array) putArray(keep->items);
        return nullptr;
    }

    static std::nullptr_t dispose(platform::BitmapData* bitmap);
    // Disposes the bitmap and answers null when its size differs from
    // width × height; otherwise answers the bitmap (or null) unchanged.
    static rt::Ref<platform::BitmapData> disposeIfNotEqual(const rt::Ref<platform::BitmapData>& bitmap, double width,
                                                           double height);
    static std::nullptr_t removeChild(platform::DisplayObjectContainer* parent, platform::DisplayObject* child);

private:
    // Each element in index order (a copy of its handle, as a release may
    // change the list), then the list is emptied.
    template <class T, class F>
    static std::nullptr_t releaseEach(std::vector<rt::Ref<T>>& array, F release) {
        for (size_t i = 0; i < array.size(); ++i) release(rt::Ref<T>(array[i]));
        array.clear();
        return nullptr;
    }
};
