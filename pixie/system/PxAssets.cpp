/*
 * Resolves graphic sources to bitmaps and cache keys, fetches sounds and draws the logo from a
 * table of polygons. resolveBitmapData and resolveKey sort a source into the same three kinds,
 * bitmap, class or asset id, so a new kind has to be added to both. The logo functions share one
 * table, whose order is the drawing order.
 */
#include "pixie/system/PxAssets.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/audio/Sound.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Graphics.h"

#include <initializer_list>
#include <utility>

namespace {
// Null both for a null object and for one of another type; otherwise a further reference to the
// same bitmap, not a copy.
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
    // A ready bitmap is handed back itself, so changes made to the result show in the source.
    if (auto* bitmap = dynamic_cast<platform::BitmapData*>(source.asObject()))
        return rt::Ref<platform::BitmapData>(bitmap);
    if (source.isClass()) return getBitmapFromClass(source.asClass());
    if (source.isString()) return getBitmapData(source.toString());
    return nullptr;
}

std::string PxAssets::resolveKey(const rt::Dynamic& source, const std::string& key) {
    // Key "hero" wins over any source; with an empty key the text "img/a.png" becomes its own key,
    // while a bare bitmap returns the empty key.
    if (!key.empty() || dynamic_cast<platform::BitmapData*>(source.asObject())) return key;
    if (source.isClass()) return source.asClass() ? source.asClass()->name() : std::string();
    if (source.isString()) return source.toString();
    return {};
}

namespace {
struct LogoShape {
    uint32_t color;
    std::initializer_list<std::pair<double, double>> points;
};

// Each outline repeats its first point at the end, so drawLogoShape needs no closing line of its
// own. The first shape is the middle one, the other four sit in the corners of the square.
const LogoShape kLogoShapes[PxAssets::LOGO_SHAPES] = {
    {0x00B922, {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
    {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
    {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
    {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
    {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
};
} // namespace

void PxAssets::drawLogo(platform::Graphics& graphics) {
    for (int shape = 0; shape < LOGO_SHAPES; ++shape) drawLogoShape(graphics, shape);
}

// The index is not checked: it must be from 0 to LOGO_SHAPES - 1, here and in drawLogoShape.
uint32_t PxAssets::logoColor(int shape) { return kLogoShapes[shape].color; }

void PxAssets::drawLogoShape(platform::Graphics& graphics, int shape, double x, double y) {
    graphics.beginFill(kLogoShapes[shape].color, 1);
    bool first = true;
    for (const auto& [px, py] : kLogoShapes[shape].points) {
        // The first point only places the pen. With x = 10 and y = 20 the middle shape starts at
        // (60, 33) instead of (50, 13).
        if (first) graphics.moveTo(x + px, y + py);
        else graphics.lineTo(x + px, y + py);
        first = false;
    }
    graphics.endFill();
}

namespace {
// Unpacks the class from a dynamic value, since getBitmapFromClass itself takes a ClassInfo
// pointer.
rt::Ref<platform::BitmapData> getBitmapFromClassValue(const rt::Dynamic& cls) {
    return PxAssets::getBitmapFromClass(cls.asClass());
}
} // namespace

rt::Ref<platform::Sound> PxAssets::getSound(const std::string& id) {
    return platform::assets::getSound(id + ".ogg");
}

PX_REGISTER(PxAssets, "pixie.system.PxAssets") {
    r.staticOnly();
    r.staticProperty("FONT_DEFAULT", +[] { return std::string(PxAssets::FONT_DEFAULT); });
    r.staticProperty("FONT_DEBUGGER", +[] { return std::string(PxAssets::FONT_DEBUGGER); });
    r.staticMethod("getBitmapData", &PxAssets::getBitmapData);
    r.staticMethod("getBitmapFromClass", &getBitmapFromClassValue);
    r.staticMethod("resolveBitmapData", &PxAssets::resolveBitmapData);
    r.staticMethod("resolveKey", &PxAssets::resolveKey, {rt::Dynamic("")});
    r.staticMethod("getSound", &PxAssets::getSound);
    // An argument that is not a Graphics object is ignored, as drawLogo needs a reference.
    r.staticMethod("drawLogo", +[](const rt::Dynamic& graphics) {
        if (auto* g = dynamic_cast<platform::Graphics*>(graphics.asObject())) PxAssets::drawLogo(*g);
    });
}
