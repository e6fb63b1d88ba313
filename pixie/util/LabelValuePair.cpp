#include "pixie/util/LabelValuePair.h"

#include "runtime/Callback.h"

PX_POOL_REGISTER(LabelValuePair, "pixie.util.PxPool_pixie_util_LabelValuePair")

rt::Ref<PxPool<LabelValuePair>>& LabelValuePair::_pool() { return pxSharedPool<LabelValuePair>(); }

rt::Ref<LabelValuePair> LabelValuePair::weak(const rt::Dynamic& label, const rt::Dynamic& value) {
    return pxTakeShared<LabelValuePair>()->create(label, value);
}

rt::Ref<LabelValuePair> LabelValuePair::create(const rt::Dynamic& newLabel, const rt::Dynamic& newValue) {
    label = newLabel;
    value = newValue;
    return rt::Ref<LabelValuePair>(this);
}

void LabelValuePair::put() { _pool()->put(rt::Ref<LabelValuePair>(this)); }

void LabelValuePair::destroy() {
    label = rt::Dynamic();
    value = rt::Dynamic();
}

PX_REGISTER(LabelValuePair, "pixie.util.LabelValuePair") {
    using L = LabelValuePair;
    r.implements<IPxDestroyable>();
    r.field("label", &L::label);
    r.field("value", &L::value);
    r.method("create", &L::create);
    r.method("put", &L::put);
    r.method("destroy", &L::destroy);
    r.staticField("_pool", &L::_pool());
    r.staticMethod("weak", &L::weak);
}
