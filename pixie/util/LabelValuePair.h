#pragma once
// One "label: value" entry of an engine object's debug text.
//
// Pairs are pooled: take one with weak(), hand it to the debug-text builder,
// which prints it and gives it back. A pair has no "in pool" flag, so put()
// goes through the pool's searching put: a pair given back twice is pooled
// once. Giving a pair back clears both fields.
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxPool.h"
#include "runtime/Reflect.h"

class LabelValuePair : public rt::Object, public IPxDestroyable {
    PX_CLASS(LabelValuePair, rt::Object)
public:
    LabelValuePair() = default;
    explicit LabelValuePair(rt::EmptyInit e) : rt::Object(e) {}

    static rt::Ref<PxPool<LabelValuePair>>& _pool();
    // A pair from the pool holding label and value.
    static rt::Ref<LabelValuePair> weak(const rt::Dynamic& label, const rt::Dynamic& value);

    rt::Ref<LabelValuePair> create(const rt::Dynamic& label, const rt::Dynamic& value);
    void put();
    void destroy() override;

    rt::Dynamic label; // text, or null
    rt::Dynamic value;
};

PX_POOL_DECLARE(LabelValuePair)
