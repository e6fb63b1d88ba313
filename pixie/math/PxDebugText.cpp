/*
 * Wraps each label and value in a weak pair, collects them in the given order and lets
 * PxStringUtil format the list.
 */
#include "pixie/math/PxDebugText.h"

#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxStringUtil.h"

std::string pxDebugText(std::initializer_list<std::pair<const char*, rt::Dynamic>> pairs) {
    auto list = rt::make<rt::Array>();
    list->items.reserve(pairs.size());
    for (const auto& [label, value] : pairs) list->push(rt::Dynamic(LabelValuePair::weak(rt::Dynamic(label), value)));
    return PxStringUtil::getDebugString(list);
}
