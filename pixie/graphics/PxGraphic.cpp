/*
 * Makes graphics from assets, classes, bitmaps, frames and plain colours, and looks after their
 * pixels, frame lists and use count. The caching makers work alike: they derive a key, return the
 * graphic the cache holds under it, and otherwise get pixels and pass them to createGraphic, which
 * files the new graphic. Several then note the asset or class the pixels came from, since
 * getBitmapFromSystem needs that origin to read them again. A falling use count leads back to the
 * cache, which is asked to remove the graphic. The lower part exposes the class to scripts.
 */
#include "pixie/graphics/PxGraphic.h"

#include "pixie/PxG.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/bitmap/PreparedImages.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"

bool PxGraphic::defaultPersist = false;

namespace {
// The asset's pixels, read past the platform's own bitmap cache.
PxGraphic::BitmapRef readAsset(const std::string& id) { return PxAssets::getBitmapData(id); }
PxGraphic::BitmapRef newInstance(const rt::ClassInfo* cls) { return PxAssets::getBitmapFromClass(cls); }

// Asked for at every use instead of being stored, so a change of the current front end takes
// effect at once.
BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }
} // namespace

PxGraphic::PxGraphic(const std::string& key, const BitmapRef& bitmap, std::optional<bool> persist)
    : key(key), persist(persist.value_or(defaultPersist)) {
    // Goes through the setter so that width and height follow the bitmap. With a null bitmap both
    // stay 0.
    set_bitmap(bitmap);
    shader = rt::make<PxGraphicsShader>();
}

// Skips the set-up of the main constructor: no bitmap, no shader, and persist stays false whatever
// defaultPersist says.
PxGraphic::PxGraphic(rt::EmptyInit e) : rt::Object(e) {}
PxGraphic::~PxGraphic() = default;

PxGraphic::GraphicRef PxGraphic::fromAssetKey(const std::string& source, bool unique, const std::string& key,
                                              bool cache_) {
    // Outside the cache the key is dropped by createGraphic and no origin is noted, so
    // get_canBeDumped is false for such a graphic. The parameter's trailing underscore keeps it
    // from hiding the cache() helper.
    if (!cache_) {
        BitmapRef bitmap = readAsset(source);
        return bitmap ? createGraphic(bitmap, key, unique, false) : nullptr;
    }
    std::string k = cache().generateKey(source, key, unique);
    // Looked up before the asset is read, so a hit costs no reading of pixels.
    if (PxGraphic* cached = cache().get(k)) return GraphicRef(cached);
    BitmapRef bitmap = readAsset(source);
    if (!bitmap) return nullptr;
    GraphicRef g = createGraphic(bitmap, k, unique, true);
    // Set after the graphic is made because createGraphic knows nothing of origins. onAssetsReload
    // rereads only graphics that have one.
    g->assetsKey = source;
    return g;
}

PxGraphic::GraphicRef PxGraphic::fromClass(const rt::ClassInfo* source, bool unique, const std::string& key,
                                           bool cache_) {
    if (!source) return nullptr;
    // A class whose instances are not bitmaps gives no graphic: a graphic
    // without pixels would sit in the cache and draw nothing.
    if (!cache_) {
        BitmapRef bitmap = newInstance(source);
        return bitmap ? createGraphic(bitmap, key, unique, false) : nullptr;
    }
    // The class is first turned into a text key, which then goes through the same key rules as an
    // asset name.
    std::string k = cache().generateKey(cache().getKeyForClass(source), key, unique);
    if (PxGraphic* cached = cache().get(k)) return GraphicRef(cached);
    BitmapRef bitmap = newInstance(source);
    if (!bitmap) return nullptr;
    GraphicRef g = createGraphic(bitmap, k, unique, true);
    g->assetsClass = source;
    return g;
}

PxGraphic::GraphicRef PxGraphic::fromBitmapData(const BitmapRef& source, bool unique, const std::string& key,
                                                bool cache_) {
    if (!source) return nullptr;
    if (!cache_) return createGraphic(source, key, unique, false);
    std::string assetsKey;
    const rt::ClassInfo* assetsClass = nullptr;
    // If the bitmap already belongs to a cached graphic, that graphic's origin is copied. A second
    // graphic made from the same pixels under another key can then be reread as well.
    std::string bitmapKey = cache().findKeyForBitmap(source.get());
    if (PxGraphic* owner = bitmapKey.empty() ? nullptr : cache().get(bitmapKey)) {
        assetsKey = owner->assetsKey;
        assetsClass = owner->assetsClass;
    }
    std::string k = cache().generateKey(bitmapKey, key, unique);
    if (PxGraphic* cached = cache().get(k)) return GraphicRef(cached);
    GraphicRef g = createGraphic(source, k, unique, true);
    g->assetsKey = assetsKey;
    g->assetsClass = assetsClass;
    return g;
}

PxGraphic::GraphicRef PxGraphic::fromFrame(PxFrame* source, bool unique, const std::string& key, bool cache_) {
    if (!source) return nullptr;
    PxGraphic* parent = source->get_parent();
    // The key joins the parent's key and the frame's name, or its rectangle if it has no name:
    // parent "hero" and frame "run" give "hero:run". Without the parent's part, equal frame names
    // from two graphics would collide.
    std::string systemKey = (parent ? parent->key : std::string()) + ":" +
                            (source->name ? *source->name : source->frame ? source->frame->toString() : std::string());
    // The lookup happens whatever cache_ says; the flag decides only whether a newly painted
    // graphic is filed.
    std::string k = cache().generateKey(systemKey, key, unique);
    if (PxGraphic* cached = cache().get(k)) return GraphicRef(cached);
    GraphicRef g = createGraphic(source->paint(), k, unique, cache_);
    // The frame that covers the whole new graphic takes over the source frame's name, even when
    // that name is unset.
    if (auto image = PxImageFrame::fromGraphic(g))
        if (PxFrame* f = image->get_frame()) f->name = source->name;
    return g;
}

PxGraphic::GraphicRef PxGraphic::fromFrames(PxFramesCollection* source, bool unique, const std::string& key) {
    // Gives the graphic the whole collection was cut from; nothing is painted or cropped.
    return source ? fromGraphic(GraphicRef(source->get_parent()), unique, key) : nullptr;
}

PxGraphic::GraphicRef PxGraphic::fromGraphic(const GraphicRef& source, bool unique, const std::string& key) {
    // Without unique the caller gets the very same object back, and a null source comes back as
    // null.
    if (!unique || !source) return source;
    // Asks for a unique key, since filing the copy under the source's own key would clash with the
    // source. createGraphic then clones the pixels.
    std::string k = cache().generateKey(source->key, key, true);
    GraphicRef g = createGraphic(source->bitmap, k, true, true);
    g->assetsClass = source->assetsClass;
    g->assetsKey = source->assetsKey;
    return g;
}

PxGraphic::GraphicRef PxGraphic::fromRectangle(int32_t width, int32_t height, uint32_t color, bool unique,
                                               const std::string& key) {
    // The colour is written as a signed number, so a 10 by 20 rectangle of 0xFFFF0000 has the
    // system key "10x20:-65536".
    std::string systemKey = rt::intToString(width) + "x" + rt::intToString(height) + ":" +
                            rt::intToString(static_cast<int32_t>(color));
    std::string k = cache().generateKey(systemKey, key, unique);
    if (PxGraphic* cached = cache().get(k)) return GraphicRef(cached);
    // The key is already unique and the bitmap new, so the graphic is not
    // marked unique.
    // A large one the screen was known to make may have been filled ahead.
    rt::Ref<platform::BitmapData> bitmap = platform::images::takeSolid(width, height, color);
    if (!bitmap) bitmap = rt::make<platform::BitmapData>(width, height, true, color);
    return createGraphic(bitmap, k, false, true);
}

PxGraphic::BitmapRef PxGraphic::getBitmap(const BitmapRef& bitmap, bool unique) {
    // Only a unique request pays for a clone. Otherwise the graphic and the caller share one
    // bitmap, and destroy disposes it for both.
    if (unique && bitmap) return bitmap->clone();
    return bitmap;
}

PxGraphic::GraphicRef PxGraphic::createGraphic(const BitmapRef& bitmap, const std::string& key, bool unique,
                                               bool cache_) {
    BitmapRef b = getBitmap(bitmap, unique);
    // An uncached graphic gets an empty key, which set_destroyOnNoUse takes as a sign that there
    // is nothing to remove from the cache.
    if (!cache_) return rt::make<PxGraphic>(std::string(), b);
    auto g = rt::make<PxGraphic>(key, b);
    g->unique = unique;
    cache().addGraphic(g);
    return g;
}

void PxGraphic::addFrameCollection(PxFramesCollection* collection) {
    // Lists are filed by type, so a collection without one has no place here and is ignored.
    if (!collection || !collection->type) return;
    getFramesCollections(collection->type)->push(rt::Ref<PxFramesCollection>(collection));
}

PxGraphic::CollectionList PxGraphic::getFramesCollections(const PxFrameCollectionTypeRef& type) {
    // A linear search by value, so two separate type objects that compare equal share one list.
    // The returned handle is the stored list itself, and a push through it changes this graphic.
    for (auto& [t, list] : frameCollections)
        if (PxFrameCollectionType::equals(t.get(), type.get())) return list;
    auto list = rt::make<PxArray<PxFramesCollection>>();
    frameCollections.emplace_back(type, list);
    return list;
}

rt::Ref<PxFrame> PxGraphic::getEmptyFrame(const rt::Ref<PxBasePoint>& size) {
    auto frame = rt::make<PxFrame>(this);
    frame->type = PxFrameKind::EMPTY;
    frame->set_frame(PxRect::get(0, 0, 0, 0));
    if (size) {
        frame->sourceSize->set(size->x(), size->y());
        // The point is handed back only after both values are copied, because a pooled point may
        // be reused from then on.
        size->putWeak();
    }
    return frame;
}

rt::Ref<rt::Array> PxGraphic::get_frameCollectionTypes() const {
    auto out = rt::make<rt::Array>();
    for (const auto& [type, list] : frameCollections) out->push(type ? rt::Dynamic(type) : rt::Dynamic());
    return out;
}

rt::Ref<rt::Map> PxGraphic::get_frameCollections() const {
    auto out = rt::make<rt::Map>(rt::Map::KeyKind::Object);
    // An entry without a type cannot serve as a key and is left out here, while
    // get_frameCollectionTypes reports it as null.
    for (const auto& [type, list] : frameCollections)
        if (type) out->set(rt::Dynamic(type), rt::toDynamic(list));
    return out;
}

rt::Dynamic PxGraphic::set_assetsClass(const rt::Dynamic& value) {
    assetsClass = value.asClass();
    return value;
}

PxGraphic::BitmapRef PxGraphic::getBitmapFromSystem() {
    // The class wins when both origins are set. The unique flag is applied again, so a unique
    // graphic gets its own copy on a reread too.
    BitmapRef b = assetsClass ? newInstance(assetsClass) : readAsset(assetsKey);
    return getBitmap(b, unique);
}

void PxGraphic::undump() {
    // If the origin yields no pixels, the old bitmap stays in place.
    if (BitmapRef b = getBitmapFromSystem()) set_bitmap(b);
    isDumped = false;
}

void PxGraphic::onContext() {
    if (isDumped) undump();
}

void PxGraphic::onAssetsReload() {
    // Unlike onContext, this does not wait for isDumped: a graphic with a known origin is reread.
    if (get_canBeDumped()) undump();
}

void PxGraphic::destroy() {
    // Disposes the bitmap itself, not just this handle, so other holders of the same bitmap lose
    // its pixels too.
    if (bitmap) bitmap->dispose();
    bitmap = nullptr;
    shader = nullptr;
    key.clear();
    assetsKey.clear();
    assetsClass = nullptr;
    _imageFrame = nullptr;
    // Taken out first: a collection's destroy must not find itself filed.
    auto lists = std::move(frameCollections);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
    // collections are destroyed.
    frameCollections.clear();
    for (auto& [type, list] : lists) PxDestroyUtil::destroyArray(list);
}

// Null is ignored and the old bitmap kept, which is why destroy clears the field directly.
PxGraphic::BitmapRef PxGraphic::set_bitmap(const BitmapRef& value) {
    if (value) {
        bitmap = value;
        width = value->width();
        height = value->height();
    }
    return value;
}

int32_t PxGraphic::set_useCount(int32_t value) {
    GraphicRef keep(this); // the cache may hold the last handle
    // With the default flags, going from 1 to 0 removes the graphic from the cache. The count is
    // stored after the removal, so keep must outlive that write.
    if (value <= 0 && _destroyOnNoUse && !persist) cache().remove(keep);
    _useCount = value;
    return value;
}

bool PxGraphic::set_destroyOnNoUse(bool value) {
    GraphicRef keep(this);
    // Turning the flag on applies the rule at once to a graphic that already has no users. An
    // empty key means the cache holds nothing to drop.
    if (value && _useCount <= 0 && !key.empty() && !persist) cache().remove(keep);
    _destroyOnNoUse = value;
    return value;
}

PxImageFrame* PxGraphic::get_imageFrame() {
    // A destroyed graphic has nothing left to frame.
    if (!_imageFrame && bitmap) _imageFrame = PxImageFrame::fromGraphic(GraphicRef(this), PxRect::get(0, 0, width, height));
    return _imageFrame.get();
}

PxAtlasFrames* PxGraphic::get_atlasFrames() { return PxAtlasFrames::findFrame(this).get(); }

// Measures the bitmap, not the width and height fields, since those keep their last values after
// destroy.
bool PxGraphic::get_isLoaded() const { return bitmap && bitmap->width() > 0 && bitmap->height() > 0; }

namespace {
using G = PxGraphic;
// Scripts pass the class as a class value.
G::GraphicRef fromClassValue(const rt::Dynamic& source, bool unique, const std::string& key, bool cache) {
    return G::fromClass(source.asClass(), unique, key, cache);
}
} // namespace

PX_REGISTER(PxGraphic, "pixie.graphics.PxGraphic") {
    const rt::Dynamic dNull, d0(0), dF(false), dT(true);
    r.implements<IPxDestroyable>();
    r.field("key", &G::key);
    // Reads come straight from the field, while writes pass through the setter so that the size
    // fields stay in step.
    r.property("bitmap", &G::bitmap, nullptr, &G::set_bitmap);
    r.field("width", &G::width);
    r.field("height", &G::height);
    r.field("assetsKey", &G::assetsKey);
    r.property("assetsClass", &G::get_assetsClass, &G::set_assetsClass);
    r.field("persist", &G::persist);
    r.field("isDumped", &G::isDumped);
    r.field("shader", &G::shader);
    r.property("frameCollections", &G::get_frameCollections);
    r.property("frameCollectionTypes", &G::get_frameCollectionTypes);
    r.field("unique", &G::unique);
    r.field("_imageFrame", &G::_imageFrame);
    r.field("_useCount", &G::_useCount);
    r.field("_destroyOnNoUse", &G::_destroyOnNoUse);
    r.property("useCount", &G::get_useCount, &G::set_useCount);
    r.property("destroyOnNoUse", &G::get_destroyOnNoUse, &G::set_destroyOnNoUse);
    r.property("imageFrame", &G::get_imageFrame);
    r.property("atlasFrames", &G::get_atlasFrames);
    r.property("canBeDumped", &G::get_canBeDumped);
    r.property("isLoaded", &G::get_isLoaded);
    r.staticField("defaultPersist", &G::defaultPersist);
    // The listed defaults belong to the last parameters: here unique is false, key is none and
    // cache is true.
    r.staticMethod("fromAssetKey", &G::fromAssetKey, {dF, dNull, dT});
    r.staticMethod("fromClass", &fromClassValue, {dF, dNull, dT});
    r.staticMethod("fromBitmapData", &G::fromBitmapData, {dF, dNull, dT});
    r.staticMethod("fromFrame", &G::fromFrame, {dF, dNull, dT});
    r.staticMethod("fromFrames", &G::fromFrames, {dF, dNull});
    r.staticMethod("fromGraphic", &G::fromGraphic, {dF, dNull});
    r.staticMethod("fromRectangle", &G::fromRectangle, {d0, dF, dNull});
    r.staticMethod("getBitmap", &G::getBitmap, {dF});
    r.staticMethod("createGraphic", &G::createGraphic, {dF, dT});
    r.method("addFrameCollection", &G::addFrameCollection);
    r.method("getFramesCollections", &G::getFramesCollections);
    r.method("getEmptyFrame", &G::getEmptyFrame);
    r.method("getBitmapFromSystem", &G::getBitmapFromSystem);
    r.method("dump", &G::dump);
    r.method("undump", &G::undump);
    r.method("onContext", &G::onContext);
    r.method("onAssetsReload", &G::onAssetsReload);
    r.method("destroy", &G::destroy);
    r.constructor<std::string, G::BitmapRef, std::optional<bool>>({dNull, dNull, dNull});
}
