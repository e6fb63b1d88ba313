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
Dynamic destroyByName(const Dynamic& object) {
    if (auto* d = dynamic_cast<IPxDestroyable*>(object.asObject())) {
        rt::Ref<rt::Object> keep(object.asObject());
        d->destroy();
    }
    return Dynamic();
}

Dynamic putByName(const Dynamic& object) {
    if (auto* p = dynamic_cast<IPxPooled*>(object.asObject())) {
        rt::Ref<rt::Object> keep(object.asObject());
        p->put();
    }
    return Dynamic();
}

Dynamic destroyArrayByName(const Dynamic& array) {
    if (rt::Array* a = array.asArray()) {
        rt::Ref<rt::Array> keep(a);
        for (size_t i = 0; i < a->items.size(); ++i) destroyByName(Dynamic(a->items[i]));
        a->items.clear();
    }
    return Dynamic();
}

Dynamic putArrayByName(const Dynamic& array) {
    if (rt::Array* a = array.asArray()) {
        rt::Ref<rt::Array> keep(a);
        for (size_t i = 0; i < a->items.size(); ++i) putByName(Dynamic(a->items[i]));
        a->items.clear();
    }
    return Dynamic();
}

Dynamic disposeByName(const Dynamic& bitmap) {
    PxDestroyUtil::dispose(dynamic_cast<platform::BitmapData*>(bitmap.asObject()));
    return Dynamic();
}

Dynamic disposeIfNotEqualByName(const Dynamic& bitmap, double width, double height) {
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
    r.staticMethod("destroy", &destroyByName);
    r.staticMethod("destroyArray", &destroyArrayByName);
    r.staticMethod("put", &putByName);
    r.staticMethod("putArray", &putArrayByName);
    r.staticMethod("dispose", &disposeByName);
    r.staticMethod("disposeIfNotEqual", &disposeIfNotEqualByName);
    r.staticMethod("removeChild", &removeChildByName);
}
