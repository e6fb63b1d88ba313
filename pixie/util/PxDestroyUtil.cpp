/*
 * Releases objects, bitmaps and display children, answering null so that a caller can clear its
 * own reference in the same statement. The static methods take typed pointers, while the functions
 * in the unnamed namespace take Dynamic values, narrow them with dynamic_cast and, for bitmaps and
 * children, forward to the typed ones. Registration at the end binds script names to these
 * wrappers.
 */
#include "pixie/util/PxDestroyUtil.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/DisplayObject.h"

using rt::Dynamic;

std::nullptr_t PxDestroyUtil::dispose(platform::BitmapData* bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
}

rt::Ref<platform::BitmapData> PxDestroyUtil::disposeIfNotEqual(const rt::Ref<platform::BitmapData>& bitmap,
                                                               double width, double height) {
    // Both sides must match for the bitmap to survive: a 64x64 one asked for as 64x32 is disposed
    // and null comes back. A null bitmap falls through and is returned as it is.
    if (bitmap && (bitmap->width() != width || bitmap->height() != height)) {
        bitmap->dispose();
        return nullptr;
    }
    return bitmap;
}

std::nullptr_t PxDestroyUtil::removeChild(platform::DisplayObjectContainer* parent, platform::DisplayObject* child) {
    if (parent && child && parent->contains(child)) parent->removeChild(child);
    return nullptr;
}

// By name: any value is accepted; what cannot be released is left alone.
namespace {
// Release is IPxDestroyable::destroy or IPxPooled::put.
template <class I, void (I::*Release)()>
Dynamic releaseByName(const Dynamic& object) {
    if (auto* r = dynamic_cast<I*>(object.asObject())) {
        // Holds a reference across the call, since the release may drop the last other one while
        // the object's method is still running.
        rt::Ref<rt::Object> keep(object.asObject());
        (r->*Release)();
    }
    return Dynamic();
}

template <class I, void (I::*Release)()>
Dynamic releaseArrayByName(const Dynamic& array) {
    if (rt::Array* a = array.asArray()) {
        rt::Ref<rt::Array> keep(a);
        // The size is read again on each pass because a release can run code that alters the
        // array. Items of another type are skipped here, yet the clear below still drops them.
        for (size_t i = 0; i < a->items.size(); ++i) releaseByName<I, Release>(Dynamic(a->items[i]));
        a->items.clear();
    }
    return Dynamic();
}

Dynamic disposeByName(const Dynamic& bitmap) {
    PxDestroyUtil::dispose(dynamic_cast<platform::BitmapData*>(bitmap.asObject()));
    return Dynamic();
}

Dynamic disposeIfNotEqualByName(const Dynamic& bitmap, double width, double height) {
    // A value that is not a bitmap casts to null, so the script gets null back, not its own value.
    rt::Ref<platform::BitmapData> b(dynamic_cast<platform::BitmapData*>(bitmap.asObject()));
    return Dynamic(PxDestroyUtil::disposeIfNotEqual(b, width, height));
}

Dynamic removeChildByName(const Dynamic& parent, const Dynamic& child) {
    PxDestroyUtil::removeChild(dynamic_cast<platform::DisplayObjectContainer*>(parent.asObject()),
                               dynamic_cast<platform::DisplayObject*>(child.asObject()));
    return Dynamic();
}
} // namespace

PX_REGISTER(PxDestroyUtil, "pixie.util.PxDestroyUtil") {
    r.staticOnly();
    r.staticMethod("destroy", &releaseByName<IPxDestroyable, &IPxDestroyable::destroy>);
    r.staticMethod("destroyArray", &releaseArrayByName<IPxDestroyable, &IPxDestroyable::destroy>);
    r.staticMethod("put", &releaseByName<IPxPooled, &IPxPooled::put>);
    r.staticMethod("putArray", &releaseArrayByName<IPxPooled, &IPxPooled::put>);
    r.staticMethod("dispose", &disposeByName);
    r.staticMethod("disposeIfNotEqual", &disposeIfNotEqualByName);
    r.staticMethod("removeChild", &removeChildByName);
}
