/*
 * Keeps the graphics in use under string keys, so that they can be found again, shared and
 * released. add and create leave the making to PxGraphic, while addGraphic files a finished
 * graphic under its own key. Removal takes the key out first and destroys the graphic afterwards,
 * with a handle held in between. Passes over the whole cache walk a copy of the keys and look each
 * one up again, so entries may go while they run.
 */
#include "pixie/system/frontEnds/BitmapFrontEnd.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"

BitmapFrontEnd::BitmapFrontEnd() {
    _lastUniqueKeyIndex = 0;
    reset();
}

BitmapFrontEnd::BitmapFrontEnd(rt::EmptyInit e) : rt::Object(e) {}
BitmapFrontEnd::~BitmapFrontEnd() = default;

BitmapFrontEnd& BitmapFrontEnd::current() {
    // Made on first use, so callers need not check PxG::bitmap themselves.
    if (!PxG::bitmap) PxG::bitmap = rt::make<BitmapFrontEnd>();
    return *PxG::bitmap;
}

// Returns copies, because erasing an entry while walking _cache itself would invalidate the
// iterator in use.
std::vector<std::string> BitmapFrontEnd::keys() const {
    std::vector<std::string> out;
    out.reserve(_cache.size());
    for (const auto& [key, graphic] : _cache) out.push_back(key);
    return out;
}

// The kinds are tried in order: a ready graphic, then bitmap data, and anything else is turned
// into text and taken as an asset key. Null gives null.
BitmapFrontEnd::GraphicRef BitmapFrontEnd::add(const rt::Dynamic& asset, bool unique, const std::string& key) {
    if (asset.isNull()) return nullptr;
    if (auto* graphic = dynamic_cast<PxGraphic*>(asset.asObject()))
        return PxGraphic::fromGraphic(GraphicRef(graphic), unique, key);
    if (auto* bitmap = dynamic_cast<platform::BitmapData*>(asset.asObject()))
        return PxGraphic::fromBitmapData(rt::Ref<platform::BitmapData>(bitmap), unique, key);
    return PxGraphic::fromAssetKey(asset.toString(), unique, key);
}

BitmapFrontEnd::GraphicRef BitmapFrontEnd::addGraphic(const GraphicRef& graphic) {
    // A graphic already filed under the same key is replaced, not destroyed.
    if (graphic) _cache[graphic->key] = graphic;
    return graphic;
}

// The cache keeps ownership of the result. Whoever goes on to remove the key has to take a handle
// first, as removeByKey does.
PxGraphic* BitmapFrontEnd::get(const std::string& key) const {
    auto it = _cache.find(key);
    return it == _cache.end() ? nullptr : it->second.get();
}

BitmapFrontEnd::GraphicRef BitmapFrontEnd::create(int32_t width, int32_t height, uint32_t color, bool unique,
                                                  const std::string& key) {
    return PxGraphic::fromRectangle(width, height, color, unique, key);
}

// Compares the objects, not their pixels, so an equal copy of a cached bitmap is not found. No
// match gives an empty key.
std::string BitmapFrontEnd::findKeyForBitmap(const platform::BitmapData* bitmap) const {
    if (!bitmap) return {};
    for (const auto& [key, graphic] : _cache)
        if (graphic && graphic->bitmap.get() == bitmap) return key;
    return {};
}

// A key given by the caller wins over systemKey. With systemKey "img", no key and unique false the
// result is "img" even if that is cached; with unique true, "img" cached and the counter at 0, it
// is "img1" if that is free.
std::string BitmapFrontEnd::generateKey(const std::string& systemKey, const std::string& key, bool unique) {
    std::string k = key.empty() ? systemKey : key;
    if (unique || k.empty()) k = getUniqueKey(k);
    return k;
}

std::string BitmapFrontEnd::getUniqueKey(const std::string& baseKey) {
    const std::string base = baseKey.empty() ? std::string("pixels") : baseKey;
    // A free base comes back without a number and leaves the counter alone. Nothing is reserved:
    // until something is cached under it, a second call gives the same key.
    if (!checkCache(base)) return base;
    // One counter for every base, so a number is never handed out twice.
    int64_t i = _lastUniqueKeyIndex;
    std::string candidate;
    do {
        candidate = base + std::to_string(++i);
    } while (checkCache(candidate));
    // Counting in 64 bits and capping here keep the 32-bit field from wrapping round to a negative
    // number.
    _lastUniqueKeyIndex = static_cast<int32_t>(std::min<int64_t>(i, INT32_MAX));
    return candidate;
}

std::string BitmapFrontEnd::getKeyForClass(const rt::ClassInfo* cls) const { return cls ? cls->name() : std::string(); }

// Parts are added in a fixed order and only when given, so equal layouts of one image share a key.
// "tiles" with just a frame size and a border becomes "tiles_FrameSize:x_y_Border:x_y", with the
// numbers in place of x and y.
std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& key, const rt::Ref<PxBasePoint>& frameSize,
                                                       const rt::Ref<PxBasePoint>& frameSpacing,
                                                       const rt::Ref<PxBasePoint>& frameBorder,
                                                       const rt::Ref<PxRect>& region) const {
    auto n = [](double v) { return rt::numberToString(v); };
    auto pair = [&](const rt::Ref<PxBasePoint>& p) { return n(p->x()) + "_" + n(p->y()); };
    std::string out = key;
    if (region) out += "_Region:" + n(region->x) + "_" + n(region->y) + "_" + n(region->width) + "_" + n(region->height);
    if (frameSize) out += "_FrameSize:" + pair(frameSize);
    if (frameSpacing) out += "_Spaces:" + pair(frameSpacing);
    if (frameBorder) out += "_Border:" + pair(frameBorder);
    return out;
}

// Takes the bitmap out of the asset store as well as the cache, but does not destroy the graphic;
// that is up to the caller.
void BitmapFrontEnd::removeKey(const std::string& key) {
    if (key.empty()) return;
    platform::assets::removeBitmap(key);
    _cache.erase(key);
}

void BitmapFrontEnd::remove(const GraphicRef& graphic) {
    if (!graphic) return;
    GraphicRef keep = graphic; // removing the key may drop the last handle
    removeKey(keep->key);
    keep->destroy();
}

void BitmapFrontEnd::removeByKey(const std::string& key) {
    if (key.empty()) return;
    // The handle is taken before the key goes, since the cache may hold the last one and destroy
    // is still to be called.
    GraphicRef graphic(get(key));
    removeKey(key);
    if (graphic) graphic->destroy();
}

void BitmapFrontEnd::removeIfNoUse(const GraphicRef& graphic) {
    if (graphic && graphic->_useCount == 0 && !graphic->persist) remove(graphic);
}

// Spares graphics that are persistent or still in use. Unlike clearUnused it does not ask for
// _destroyOnNoUse, so it also drops unused graphics without that flag.
void BitmapFrontEnd::clearCache() {
    for (const std::string& key : keys()) {
        GraphicRef graphic(get(key));
        if (graphic && !graphic->persist && graphic->_useCount <= 0) {
            removeKey(key);
            graphic->destroy();
        }
    }
}

void BitmapFrontEnd::clearUnused() {
    for (const std::string& key : keys()) {
        PxGraphic* graphic = get(key);
        if (graphic && graphic->_useCount <= 0 && !graphic->persist && graphic->_destroyOnNoUse) removeByKey(key);
    }
}

// Drops everything, persistent graphics and those still in use included.
void BitmapFrontEnd::reset() {
    for (const std::string& key : keys()) {
        GraphicRef graphic(get(key));
        removeKey(key);
        if (graphic) graphic->destroy();
    }
    // The white graphic went with the rest; its frame would show nothing.
    _whitePixel = nullptr;
}

void BitmapFrontEnd::dumpCache() {
    for (const std::string& key : keys())
        if (PxGraphic* g = get(key); g && g->get_canBeDumped()) g->dump();
}

void BitmapFrontEnd::undumpCache() {
    for (const std::string& key : keys())
        if (GraphicRef g(get(key)); g && g->isDumped) g->undump();
}

// Only graphics marked as dumped are told; the others are passed over.
void BitmapFrontEnd::onContext() {
    for (const std::string& key : keys())
        if (GraphicRef g(get(key)); g && g->isDumped) g->onContext();
}

void BitmapFrontEnd::onAssetsReload() {
    for (const std::string& key : keys())
        if (GraphicRef g(get(key)); g && g->get_canBeDumped()) g->onAssetsReload();
}

int32_t BitmapFrontEnd::get_maxTextureSize() const {
    platform::Renderer* renderer = platform::Renderer::current();
    // Without a renderer the answer is 0, which callers have to take as not known rather than as a
    // limit.
    return renderer ? renderer->maxTextureSize() : 0;
}

PxFrame* BitmapFrontEnd::get_whitePixel() {
    PxGraphic* owner = _whitePixel ? _whitePixel->get_parent() : nullptr;
    // Covers the first call, a frame whose graphic is gone and one whose graphic is no longer
    // loaded; in each case a new white graphic is made.
    if (!owner || !owner->get_isLoaded()) {
        auto white = rt::make<platform::BitmapData>(10, 10, true, 0xFFFFFFFF);
        GraphicRef graphic = add(rt::Dynamic(white), true, "whitePixels");
        // Keeps the graphic through removeIfNoUse, clearCache and clearUnused, which would
        // otherwise drop it while its use count is 0.
        graphic->persist = true;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel.get();
}

// Builds a new map at each read: adding or removing entries in it leaves the cache as it is,
// though the graphics in it are the cached ones.
rt::Ref<rt::Map> BitmapFrontEnd::get__cache() const {
    auto map = rt::make<rt::Map>();
    for (const auto& [key, graphic] : _cache) map->set(rt::Dynamic(key), rt::Dynamic(graphic));
    return map;
}

namespace {
using B = BitmapFrontEnd;
}

PX_REGISTER(BitmapFrontEnd, "pixie.system.frontEnds.BitmapFrontEnd") {
    const rt::Dynamic dNull, dF(false);
    r.property("_cache", &B::get__cache);
    r.field("_whitePixel", &B::_whitePixel);
    r.field("_lastUniqueKeyIndex", &B::_lastUniqueKeyIndex);
    r.property("maxTextureSize", &B::get_maxTextureSize);
    r.property("whitePixel", &B::get_whitePixel);
    // The listed defaults belong to the last parameters: here unique is false and the key is null.
    r.method("add", &B::add, {dF, dNull});
    r.method("addGraphic", &B::addGraphic);
    r.method("get", &B::get);
    r.method("checkCache", &B::checkCache);
    r.method("create", &B::create, {dF, dNull});
    r.method("findKeyForBitmap", &B::findKeyForBitmap);
    r.method("generateKey", &B::generateKey, {dF});
    r.method("getUniqueKey", &B::getUniqueKey, {dNull});
    r.method("getKeyForClass", &B::getKeyForClassValue);
    r.method("getKeyWithSpacesAndBorders", &B::getKeyWithSpacesAndBorders, {dNull, dNull, dNull, dNull});
    r.method("removeKey", &B::removeKey);
    r.method("remove", &B::remove);
    r.method("removeByKey", &B::removeByKey);
    r.method("removeIfNoUse", &B::removeIfNoUse);
    r.method("clearCache", &B::clearCache);
    r.method("clearUnused", &B::clearUnused);
    r.method("reset", &B::reset);
    r.method("dumpCache", &B::dumpCache);
    r.method("undumpCache", &B::undumpCache);
    r.method("onContext", &B::onContext);
    r.method("onAssetsReload", &B::onAssetsReload);
}
