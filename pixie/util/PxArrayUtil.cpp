#include "pixie/util/PxArrayUtil.h"

using rt::Dynamic;

// The by-name forms work on script arrays of any element kind. Element
// equality is the dynamic value's: numbers by value, strings by content,
// objects by identity.
namespace {

Dynamic setLength(const Dynamic& array, int32_t newLength) {
    if (rt::Array* a = array.asArray()) PxArrayUtil::setLength(a->items, newLength);
    return array;
}

Dynamic swapAndPop(const Dynamic& array, int32_t index) {
    if (rt::Array* a = array.asArray()) PxArrayUtil::swapAndPop(a->items, index);
    return array;
}

Dynamic fastSplice(const Dynamic& array, const Dynamic& element) {
    if (rt::Array* a = array.asArray()) PxArrayUtil::fastSplice(a->items, element);
    return array;
}

void clearDynamic(rt::Array& a, bool recursive) {
    // Depth first: an element that is an array is emptied before the next
    // element of this one goes. Every step removes an element, so arrays
    // that hold each other still come to an end.
    while (!a.items.empty()) {
        Dynamic e = std::move(a.items.back());
        a.items.pop_back();
        if (recursive) {
            if (rt::Array* inner = e.asArray()) clearDynamic(*inner, true);
        }
    }
}

Dynamic clearArray(const Dynamic& array, bool recursive) {
    rt::Array* a = array.asArray();
    if (!a) return Dynamic();
    rt::Ref<rt::Array> keep(a);
    clearDynamic(*a, recursive);
    return array;
}

Dynamic flatten2DArray(const Dynamic& array) {
    auto out = rt::make<rt::Array>();
    if (rt::Array* a = array.asArray()) {
        for (size_t i = 0; i < a->items.size(); ++i) {
            if (rt::Array* row = a->items[i].asArray())
                out->items.insert(out->items.end(), row->items.begin(), row->items.end());
        }
    }
    return Dynamic(out);
}

bool equals(const Dynamic& first, const Dynamic& second) {
    rt::Array* a = first.asArray();
    rt::Array* b = second.asArray();
    if (!a || !b) return first.isNull() && second.isNull();
    if (a->items.size() != b->items.size()) return false;
    for (size_t i = 0; i < a->items.size(); ++i)
        if (a->items[i] != b->items[i]) return false;
    return true;
}

Dynamic last(const Dynamic& array) {
    rt::Array* a = array.asArray();
    return a && !a->items.empty() ? a->items.back() : Dynamic();
}

bool contains(const Dynamic& array, const Dynamic& element) {
    rt::Array* a = array.asArray();
    return a && PxArrayUtil::contains(a->items, element);
}

bool safeContains(const Dynamic& array, const Dynamic& element) { return contains(array, element); }

Dynamic safePush(const Dynamic& array, const Dynamic& element) {
    rt::Array* a = array.asArray();
    if (!a) {
        auto fresh = rt::make<rt::Array>();
        fresh->push(element);
        return Dynamic(fresh);
    }
    a->push(element);
    return array;
}

} // namespace

PX_REGISTER(PxArrayUtil, "pixie.util.PxArrayUtil") {
    r.staticOnly();
    r.staticMethod("setLength", &setLength);
    r.staticMethod("fastSplice", &fastSplice);
    r.staticMethod("swapAndPop", &swapAndPop);
    r.staticMethod("clearArray", &clearArray, {Dynamic(false)});
    r.staticMethod("flatten2DArray", &flatten2DArray);
    r.staticMethod("equals", &equals);
    r.staticMethod("last", &last);
    r.staticMethod("contains", &contains);
    r.staticMethod("safeContains", &safeContains);
    r.staticMethod("safePush", &safePush);
    // The instances the program holds for its element types.
    r.staticMethod("fastSplice_pixie_tweens_PxTween", &fastSplice);
    r.staticMethod("fastSplice_pixie_util_PxTimer", &fastSplice);
    r.staticMethod("flatten2DArray_Int", &flatten2DArray);
    r.staticMethod("setLength_Int", &setLength);
    r.staticMethod("swapAndPop_fastSplice_T", &swapAndPop);
}
