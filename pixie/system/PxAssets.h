#pragma once
// Static helpers that turn the accepted kinds of graphic source into a
// bitmap or a cache key, and the engine's font family names. A graphic
// source is a platform bitmap, a class whose instances are bitmaps, or the
// text of an asset id; anything else resolves to nothing. Keys follow the
// cache's rule: empty means none.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

namespace platform {
class Sound;
class BitmapData;
class Graphics;
}

class PxAssets : public rt::Object {
    PX_CLASS(PxAssets, rt::Object)
public:
    static constexpr const char* FONT_DEFAULT = "Pixie Pixel Small";
    static constexpr const char* FONT_DEBUGGER = "Pixie Sans";

    // The asset's bitmap read past the asset library's cache; null for an
    // unknown id (the cache is not touched).
    static rt::Ref<platform::BitmapData> getBitmapData(const std::string& id);
    // A new instance of the class; null when its instances are not bitmaps.
    static rt::Ref<platform::BitmapData> getBitmapFromClass(const rt::ClassInfo* cls);
    static rt::Ref<platform::BitmapData> resolveBitmapData(const rt::Dynamic& source);
    // The given key when there is one, or when the source is a bitmap (so a
    // bitmap alone gives none and the cache makes a key up); a class's full
    // name; an asset id itself; else none.
    static std::string resolveKey(const rt::Dynamic& source, const std::string& key = {});
    // The asset library's sound for id + ".ogg", through its cache; null for
    // an unknown id.
    static rt::Ref<platform::Sound> getSound(const std::string& id);
    // The engine logo: five filled shapes on a 100 × 100 square.
    static void drawLogo(platform::Graphics& graphics);
    // The logo's shapes one at a time, in drawing order (the splash shows
    // them so), with the square's corner at (x, y).
    static constexpr int LOGO_SHAPES = 5;
    static uint32_t logoColor(int shape);
    static void drawLogoShape(platform::Graphics& graphics, int shape, double x = 0, double y = 0);

private:
    PxAssets() = default;
};
