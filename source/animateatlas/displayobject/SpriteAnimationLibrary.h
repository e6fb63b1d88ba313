#pragma once
// The parsed files of an animation-tool atlas folder: symbol definitions
// (kept as the JSON objects they were read as, edited in place once: layers
// put in drawing order, atlas sprites turned into instances of a pseudo-
// symbol), sprite rectangles by name, the sprite-map image, and pools of
// idle symbol instances by symbol name (last in, first out).
//
// Instances point back at their library weakly; the movie clip made by
// createAnimation holds the library, so it lives as long as its clip.
//
// Files come from mods, so the library refuses (rt::Error) what no export
// makes but could exhaust the machine: timelines longer than
// kMaxTimelineFrames, more than kMaxFrameMapEntries frame-map entries, more
// than kMaxPixels of live bitmap pixels. Composition stops below
// kMaxNestingDepth levels of symbols and at kMaxInstances instances (a
// symbol may name itself).
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class BitmapData;
}
class SpriteMovieClip;
class SpriteSymbol;

class SpriteAnimationLibrary : public rt::Object {
    PX_CLASS(SpriteAnimationLibrary, rt::Object)
public:
    using TextureRef = rt::Ref<platform::BitmapData>;

    static constexpr int64_t kMaxTimelineFrames = 10000;
    static constexpr int64_t kMaxFrameMapEntries = 2000000;
    static constexpr int32_t kMaxNestingDepth = 32;
    static constexpr int32_t kMaxInstances = 10000;
    static constexpr int64_t kMaxPixels = int64_t{1} << 27;

    static std::string BITMAP_SYMBOL_NAME;
    // The identity 4×4 matrix of converted atlas sprites (one shared object).
    static rt::Dynamic get_STD_MATRIX3D_DATA();

    SpriteAnimationLibrary(const rt::Dynamic& animationData, const rt::Dynamic& atlasData, const TextureRef& texture);
    ~SpriteAnimationLibrary() override;

    double frameRate = 24;
    // name -> "SPRITE" object.
    std::unordered_map<std::string, rt::Dynamic> _atlas;
    // name -> symbol object.
    std::unordered_map<std::string, rt::Dynamic> _symbolData;
    std::unordered_map<std::string, std::vector<rt::Ref<SpriteSymbol>>> _symbolPool;
    std::string _defaultSymbolName;
    TextureRef _texture;
    bool smoothing = true;

    // An unknown symbol throws rt::Error "Symbol not found: " + name.
    rt::Ref<SpriteMovieClip> createAnimation(bool noAntialiasing = false,
                                             const std::optional<std::string>& symbol = std::nullopt);
    bool hasSymbol(const std::string& name) const { return _symbolData.count(name) != 0; }
    bool hasAnimation(const std::string& name) const { return hasSymbol(name); }
    std::vector<std::string> getAnimationNames(const std::string& prefix = {}) const;
    rt::Dynamic getSpriteData(const std::string& name) const;
    rt::Dynamic getSymbolData(const std::string& name) const;
    std::vector<rt::Ref<SpriteSymbol>>& getSymbolPool(const std::string& name) { return _symbolPool[name]; }
    rt::Ref<SpriteSymbol> getSymbol(const std::string& name);
    void putSymbol(SpriteSymbol* symbol);

    void parseAnimationData(const rt::Dynamic& data);
    void parseAtlasData(const rt::Dynamic& atlas);
    static rt::Dynamic preprocessSymbolData(const rt::Dynamic& symbol);

    // --- budgets (C++ only) -----------------------------------------------------
    // True when getSymbol(name) can hand out an instance within kMaxInstances.
    bool canGetSymbol(const std::string& name) const;
    // Counts pixels of bitmaps the library's work keeps (negative gives
    // back); throws rt::Error past kMaxPixels.
    void reservePixels(int64_t pixels);
    // Traces `what` once per library (composition cut short).
    void traceOnce(const std::string& what);

private:
    int32_t instances_ = 0;
    int64_t pixels_ = 0;
    bool traced_ = false;
};
