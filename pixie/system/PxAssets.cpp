#include "pixie/system/PxAssets.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"

namespace {
rt::Ref<platform::BitmapData> asBitmap(const rt::Ref<rt::Object>& object) {
    return rt::Ref<platform::BitmapData>(dynamic_cast<platform::BitmapData*>(object.get()));
}
} // namespace

rt::Ref<platform::BitmapData> PxAssets::getBitmapData(const std::string& id) {
    if (id.empty() || !platform::assets::exists(id)) return nullptr;
    return asBitmap(platform::assets::getBitmap(id, false));
}

rt::Ref<platform::BitmapData> PxAssets::getBitmapFromClass(const rt::ClassInfo* cls) {
    return cls && cls->canCreate() ? asBitmap(cls->create()) : nullptr;
}

rt::Ref<platform::BitmapData> PxAssets::resolveBitmapData(const rt::Dynamic& source) {
    if (auto* bitmap = dynamic_cast<platform::BitmapData*>(source.asObject()))
        return rt::Ref<platform::BitmapData>(bitmap);
    if (source.isClass()) return getBitmapFromClass(source.asClass());
    if (source.isString()) return getBitmapData(source.toString());
    return nullptr;
}

std::string PxAssets::resolveKey(const rt::Dynamic& source, const std::string& key) {
    if (!key.empty() || dynamic_cast<platform::BitmapData*>(source.asObject())) return key;
    if (source.isClass()) return source.asClass() ? source.asClass()->name() : std::string();
    if (source.isString()) return source.toString();
    return {};
}

namespace {
rt::Ref<platform::BitmapData> getBitmapFromClassValue(const rt::Dynamic& cls) {
    return PxAssets::getBitmapFromClass(cls.asClass());
}
} // namespace

PX_REGISTER(PxAssets, "pixie.system.PxAssets") {
    r.staticOnly();
    r.staticProperty("FONT_DEFAULT", +[] { return std::string(PxAssets::FONT_DEFAULT); });
    r.staticProperty("FONT_DEBUGGER", +[] { return std::string(PxAssets::FONT_DEBUGGER); });
    r.staticMethod("getBitmapData", &PxAssets::getBitmapData);
    r.staticMethod("getBitmapFromClass", &getBitmapFromClassValue);
    r.staticMethod("resolveBitmapData", &PxAssets::resolveBitmapData);
    r.staticMethod("resolveKey", &PxAssets::resolveKey, {rt::Dynamic("")});
}
