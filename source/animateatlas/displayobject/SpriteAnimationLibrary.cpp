/*
 * Turns the parsed animation and atlas JSON into lookup tables, then lends out symbol instances
 * built from them. The constructor fills the tables first, because getSymbol hands a new instance
 * its definition from _symbolData and the instance later asks getSpriteData for its rectangles.
 * Instances circulate: getSymbol takes an idle one or makes a new one, SpriteSymbol composes
 * itself with it, and putSymbol resets it and returns it to the pool of its name. The counters for
 * instances, pixels and the single trace belong to the library, so they are shared by the whole
 * tree of symbols it makes.
 */
#include "source/animateatlas/displayobject/SpriteAnimationLibrary.h"

#include "source/animateatlas/displayobject/AtlasData.h"
#include "source/animateatlas/displayobject/SpriteMovieClip.h"
#include "source/animateatlas/displayobject/SpriteSymbol.h"

#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <algorithm>

using atlasdata::arrayAt;
using atlasdata::intOf;
using atlasdata::textOf;

// Key of the pseudo-symbol that parseAnimationData adds. preprocessSymbolData writes it into
// converted elements, and SpriteSymbol falls back to it for a symbol name the library does not
// know.
std::string SpriteAnimationLibrary::BITMAP_SYMBOL_NAME = "___atlas_sprite___";

// Builds the matrix on the first call and returns the same object afterwards. Converted elements
// share it, so changing an entry through one of them would move the others too.
rt::Dynamic SpriteAnimationLibrary::get_STD_MATRIX3D_DATA() {
    // Never freed: it may be read until the process ends.
    static const rt::Dynamic* identity = [] {
        auto m = rt::make<rt::Anon>();
        // Keys are row then column: "m00" and "m11" get 1, "m01" and "m30" get 0.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                m->set("m" + std::to_string(row) + std::to_string(col), rt::Dynamic(row == col ? 1 : 0));
        return new rt::Dynamic(m.get());
    }();
    return *identity;
}

// Parsing makes no instances, so the texture can be stored after it; getSymbol passes it on later.
// An error thrown by parseAnimationData leaves the constructor.
SpriteAnimationLibrary::SpriteAnimationLibrary(const rt::Dynamic& animationData, const rt::Dynamic& atlasData,
                                               const TextureRef& texture) {
    smoothing = true;
    parseAnimationData(animationData);
    parseAtlasData(atlasData);
    _texture = texture;
    _symbolPool.clear();
}

SpriteAnimationLibrary::~SpriteAnimationLibrary() = default;

namespace {

// Length of each layer's timeline and the frame-map entries its keyframes
// make; refuses what no export makes (durations that would fill memory).
void checkTimeline(const rt::Dynamic& symbol, int64_t& mapEntries) {
    const rt::Array* layers = arrayAt(symbol.field("TIMELINE"), "LAYERS");
    if (!layers) return;
    const std::string name = textOf(symbol.field("SYMBOL_name"));
    for (const rt::Dynamic& layer : layers->items) {
        const rt::Array* frames = arrayAt(layer, "Frames");
        if (!frames) continue;
        // A timeline may start late, so the length begins at the first keyframe's index. This is
        // the same sum SpriteSymbol::getNumFrames makes, in 64 bits so that it cannot wrap before
        // the limit is tested.
        int64_t length = frames->items.empty() ? 0 : intOf(frames->items[0].field("index"));
        for (const rt::Dynamic& k : frames->items) {
            const int64_t index = intOf(k.field("index")), duration = intOf(k.field("duration"));
            length += duration;
            // The caller passes one counter through the whole file, so many moderate symbols can
            // reach the limit together. A duration of 0 or less makes no map entries.
            if (duration > 0) mapEntries += duration;
            // Tested at each keyframe, so a bad timeline stops early: with a first index of 0 and
            // durations 6000 and 5000, the second keyframe brings the length to 11000 and throws.
            if (index < -SpriteAnimationLibrary::kMaxTimelineFrames ||
                index > SpriteAnimationLibrary::kMaxTimelineFrames ||
                duration > SpriteAnimationLibrary::kMaxTimelineFrames ||
                length > SpriteAnimationLibrary::kMaxTimelineFrames)
                throw rt::Error("Timeline of symbol \"" + name + "\" is longer than " +
                                std::to_string(SpriteAnimationLibrary::kMaxTimelineFrames) + " frames");
            if (mapEntries > SpriteAnimationLibrary::kMaxFrameMapEntries)
                throw rt::Error("Timelines of the atlas hold more than " +
                                std::to_string(SpriteAnimationLibrary::kMaxFrameMapEntries) + " keyframe frames");
        }
    }
}

} // namespace

// Rebuilds _symbolData from the file. Both "SYMBOL_DICTIONARY" and "ANIMATION" must be objects,
// but a dictionary without a "Symbols" array is accepted as having no extra symbols.
void SpriteAnimationLibrary::parseAnimationData(const rt::Dynamic& data) {
    const rt::Dynamic metadata = data.field("metadata");
    const rt::Dynamic rate = metadata.field("framerate");
    // A missing, non-numeric, zero or negative rate becomes 24, so the library's own rate gives
    // SpriteMovieClip a usable frame length.
    frameRate = rate.isNumber() && rate.asFloat() > 0 ? rate.asFloat() : 24;

    _symbolData.clear();
    int64_t mapEntries = 0;
    const rt::Dynamic dictionary = data.field("SYMBOL_DICTIONARY");
    if (!dictionary.isAnon()) throw rt::Error("Animation.json has no \"SYMBOL_DICTIONARY\"");
    if (const rt::Array* symbols = arrayAt(dictionary, "Symbols")) {
        for (const rt::Dynamic& symbol : symbols->items) {
            // Checked before preprocessing, so a refused symbol is not edited and no frame map is
            // ever built from it.
            checkTimeline(symbol, mapEntries);
            _symbolData[textOf(symbol.field("SYMBOL_name"))] = preprocessSymbolData(symbol);
        }
    }
    const rt::Dynamic animation = data.field("ANIMATION");
    if (!animation.isAnon()) throw rt::Error("Animation.json has no \"ANIMATION\"");
    checkTimeline(animation, mapEntries);
    rt::Dynamic main = preprocessSymbolData(animation);
    _defaultSymbolName = textOf(main.field("SYMBOL_name"));
    // Stored after the dictionary, so the main timeline replaces a dictionary symbol of the same
    // name.
    _symbolData[_defaultSymbolName] = main;

    // The pseudo-symbol has an empty layer list. Its instances therefore have no layers for
    // SpriteSymbol::update to compose, and the bitmap placed by setBitmap is left alone. It is
    // added last so that no symbol from the file can take its name.
    auto timeline = rt::make<rt::Anon>();
    timeline->set("LAYERS", rt::Dynamic(rt::make<rt::Array>().get()));
    auto bitmapSymbol = rt::make<rt::Anon>();
    bitmapSymbol->set("SYMBOL_name", rt::Dynamic(BITMAP_SYMBOL_NAME));
    bitmapSymbol->set("TIMELINE", rt::Dynamic(timeline.get()));
    _symbolData[BITMAP_SYMBOL_NAME] = rt::Dynamic(bitmapSymbol.get());
}

// Indexes sprites by name; the last of two equal names wins. Without a "SPRITES" array the map
// stays empty, and setBitmap then finds nothing to show.
void SpriteAnimationLibrary::parseAtlasData(const rt::Dynamic& atlas) {
    _atlas.clear();
    const rt::Array* sprites = arrayAt(atlas.field("ATLAS"), "SPRITES");
    if (!sprites) return;
    for (const rt::Dynamic& s : sprites->items) {
        const rt::Dynamic sprite = s.field("SPRITE");
        _atlas[textOf(sprite.field("name"))] = sprite;
    }
}

// Edits the JSON it is given and returns the same object. It can run again on the same data: the
// flag stops a second reversal, and converted elements no longer have the "ATLAS_SPRITE_instance"
// field that marks them for conversion.
rt::Dynamic SpriteAnimationLibrary::preprocessSymbolData(const rt::Dynamic& symbol) {
    rt::Anon* timeline = symbol.field("TIMELINE").asAnon();
    if (!timeline) return symbol;
    rt::Array* layers = timeline->get("LAYERS").asArray();
    // Layers listed A, B, C become C, B, A. SpriteSymbol adds them as children in that order, so C
    // lies at the back and A in front. Without the stored flag, a second call would turn them
    // back.
    if (timeline->get("sortedForRender") != rt::Dynamic(true)) {
        timeline->set("sortedForRender", rt::Dynamic(true));
        if (layers) std::reverse(layers->items.begin(), layers->items.end());
    }
    if (!layers) return symbol;
    for (const rt::Dynamic& layer : layers->items) {
        const rt::Array* frames = arrayAt(layer, "Frames");
        if (!frames) continue;
        for (const rt::Dynamic& keyframe : frames->items) {
            rt::Array* elements = arrayAt(keyframe, "elements");
            if (!elements) continue;
            // Taken by reference because the assignment at the end of the loop replaces the
            // element inside the shared array.
            for (rt::Dynamic& element : elements->items) {
                const rt::Dynamic sprite = element.field("ATLAS_SPRITE_instance");
                if (sprite.isNull()) continue;
                auto point = rt::make<rt::Anon>();
                point->set("x", rt::Dynamic(0));
                point->set("y", rt::Dynamic(0));
                auto instance = rt::make<rt::Anon>();
                instance->set("SYMBOL_name", rt::Dynamic(BITMAP_SYMBOL_NAME));
                instance->set("Instance_Name", rt::Dynamic("InstName"));
                // The sprite object travels along unchanged; setBitmap later reads its "name" to
                // find the rectangle and its "Position" to place the bitmap. The matrix can
                // therefore be the identity.
                instance->set("bitmap", sprite);
                instance->set("symbolType", rt::Dynamic("graphic"));
                instance->set("firstFrame", rt::Dynamic(0));
                instance->set("loop", rt::Dynamic("loop"));
                instance->set("transformationPoint", rt::Dynamic(point.get()));
                instance->set("Matrix3D", get_STD_MATRIX3D_DATA());
                auto replaced = rt::make<rt::Anon>();
                replaced->set("SYMBOL_Instance", rt::Dynamic(instance.get()));
                element = rt::Dynamic(replaced.get());
            }
        }
    }
    return symbol;
}

rt::Ref<SpriteMovieClip> SpriteAnimationLibrary::createAnimation(bool noAntialiasing,
                                                                 const std::optional<std::string>& symbol) {
    // Set before getSymbol, since a newly made symbol copies this flag and uses it for its bitmap.
    smoothing = !noAntialiasing;
    // Only an absent name selects the main timeline; an empty string is looked up like any other
    // name.
    const std::string name = symbol ? *symbol : _defaultSymbolName;
    if (!hasSymbol(name)) throw rt::Error("Symbol not found: " + name);
    return rt::make<SpriteMovieClip>(getSymbol(name));
}

// Gives the names starting with prefix, without the pseudo-symbol; an empty prefix matches every
// name.
std::vector<std::string> SpriteAnimationLibrary::getAnimationNames(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& [name, data] : _symbolData)
        if (name != BITMAP_SYMBOL_NAME && name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
    // The map has no order of its own, so the names are sorted without regard to case. Names equal
    // but for case are then compared exactly, which keeps the result the same on each run: "Idle"
    // comes before "idle".
    std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        const std::string la = rt::toLower(a), lb = rt::toLower(b);
        return la != lb ? la < lb : a < b;
    });
    return out;
}

rt::Dynamic SpriteAnimationLibrary::getSpriteData(const std::string& name) const {
    auto it = _atlas.find(name);
    return it == _atlas.end() ? rt::Dynamic() : it->second;
}

rt::Dynamic SpriteAnimationLibrary::getSymbolData(const std::string& name) const {
    auto it = _symbolData.find(name);
    return it == _symbolData.end() ? rt::Dynamic() : it->second;
}

// Does not test the instance limit itself; updateLayer asks canGetSymbol first. A new instance is
// not composed yet, while a pooled one was composed at frame 0 by putSymbol.
rt::Ref<SpriteSymbol> SpriteAnimationLibrary::getSymbol(const std::string& name) {
    auto& pool = getSymbolPool(name);
    if (!pool.empty()) {
        rt::Ref<SpriteSymbol> symbol = pool.back();
        pool.pop_back();
        return symbol;
    }
    // Counts instances made, not those in use. Putting one back does not lower it, and taking one
    // from a pool does not raise it.
    ++instances_;
    auto symbol = rt::make<SpriteSymbol>(getSymbolData(name), this, _texture);
    symbol->smoothing = smoothing;
    return symbol;
}

void SpriteAnimationLibrary::putSymbol(SpriteSymbol* symbol) {
    if (!symbol) return;
    // Holds a reference of its own until the pool has one, in case the caller's was the last.
    rt::Ref<SpriteSymbol> keep(symbol);
    symbol->reset();
    getSymbolPool(symbol->get_symbolName()).push_back(keep);
    // reset has set the composed frame to -1, so this call does compose frame 0, and children that
    // frame does not use go back to their own pools.
    symbol->set_currentFrame(0);
}

bool SpriteAnimationLibrary::canGetSymbol(const std::string& name) const {
    if (instances_ < kMaxInstances) return true;
    // Past the limit an idle instance still serves. find is used because getSymbolPool would add
    // an empty pool for the name.
    auto it = _symbolPool.find(name);
    return it != _symbolPool.end() && !it->second.empty();
}

// The test comes before the change, so a refused request leaves the count as it was. With
// 134,217,000 pixels held, 1000 more would exceed the limit of 134,217,728 and throw. Giving back
// never throws and stops at 0.
void SpriteAnimationLibrary::reservePixels(int64_t pixels) {
    if (pixels > 0 && pixels_ + pixels > kMaxPixels)
        throw rt::Error("Atlas bitmaps would hold more than " + std::to_string(kMaxPixels) + " pixels");
    pixels_ = std::max<int64_t>(0, pixels_ + pixels);
}

void SpriteAnimationLibrary::traceOnce(const std::string& what) {
    // One flag serves all messages: after the nesting limit has been traced, reaching the instance
    // limit is silent.
    if (traced_) return;
    traced_ = true;
    PX_TRACE(what);
}

// Publishes members to the runtime by name; a list after a method gives defaults for its
// arguments. The budget methods and the pool map are not registered, so renaming those affects C++
// callers alone.
PX_REGISTER(SpriteAnimationLibrary, "animateatlas.displayobject.SpriteAnimationLibrary") {
    using L = SpriteAnimationLibrary;
    const rt::Dynamic null;
    r.staticField("BITMAP_SYMBOL_NAME", &L::BITMAP_SYMBOL_NAME);
    r.staticProperty("STD_MATRIX3D_DATA", &L::get_STD_MATRIX3D_DATA);
    r.field("frameRate", &L::frameRate);
    r.field("_defaultSymbolName", &L::_defaultSymbolName);
    r.field("_texture", &L::_texture);
    r.field("smoothing", &L::smoothing);
    r.method("createAnimation", &L::createAnimation, {rt::Dynamic(false), null});
    r.method("hasSymbol", &L::hasSymbol);
    r.method("hasAnimation", &L::hasAnimation);
    r.method("getAnimationNames", &L::getAnimationNames, {rt::Dynamic("")});
    r.method("getSpriteData", &L::getSpriteData);
    r.method("getSymbolData", &L::getSymbolData);
    r.method("getSymbol", &L::getSymbol);
    r.method("putSymbol", &L::putSymbol);
    r.method("parseAnimationData", &L::parseAnimationData);
    r.method("parseAtlasData", &L::parseAtlasData);
    r.staticMethod("preprocessSymbolData", &L::preprocessSymbolData);
}
