#pragma once
// One texture of the engine: a platform bitmap, the key the bitmap cache
// (PxG.bitmap) holds it under, a use count deciding when it may be dropped,
// where its pixels came from (so they can be read again), the frame
// collections cut from it and the shader it is drawn with.
//
// Graphics are made only by the static makers, which derive a cache key and
// return the graphic already cached under it: loading one asset twice gives
// one object. The cache never counts users; users (a sprite's graphic
// setter) change useCount, and set_useCount drops the graphic when nobody
// uses it and it is neither persistent nor keeps itself (destroyOnNoUse).
//
// After destroy() the graphic has no bitmap, key, shader or collections and
// must not be drawn: get_isLoaded() is false then, and draw code checks it.
//
// key and assetsKey: empty means none.
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class BitmapData;
} // namespace platform
class PxGraphicsShader;
class PxFrame;
class PxFramesCollection;
class PxAtlasFrames;
class PxImageFrame;
class PxBasePoint;

class PxGraphic : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxGraphic, rt::Object)
public:
    using GraphicRef = rt::Ref<PxGraphic>;
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using CollectionList = rt::Ref<PxArray<PxFramesCollection>>;

    // persist: defaultPersist when not given.
    PxGraphic(const std::string& key, const BitmapRef& bitmap, std::optional<bool> persist = std::nullopt);
    explicit PxGraphic(rt::EmptyInit e);
    ~PxGraphic() override;

    // The persist value of graphics made without an explicit one.
    static bool defaultPersist;

    std::string key;
    BitmapRef bitmap;
    int32_t width = 0;
    int32_t height = 0;
    std::string assetsKey;
    // A class whose new instance supplies the bitmap.
    const rt::ClassInfo* assetsClass = nullptr;
    bool persist = false;
    bool isDumped = false;
    // The graphic's own shader: quad batches without a shader of their own
    // draw through it.
    rt::Ref<PxGraphicsShader> shader;
    // Collections by type, in the order their lists were made (one list
    // serves as both the map and frameCollectionTypes; types compare by
    // value, see PxFrameCollectionType::equals).
    std::vector<std::pair<PxFrameCollectionTypeRef, CollectionList>> frameCollections;
    bool unique = false;
    rt::Ref<PxImageFrame> _imageFrame;
    int32_t _useCount = 0;
    bool _destroyOnNoUse = true;

    // --- makers ---------------------------------------------------------------
    // Null for a missing asset.
    static GraphicRef fromAssetKey(const std::string& source, bool unique = false, const std::string& key = {},
                                   bool cache = true);
    static GraphicRef fromClass(const rt::ClassInfo* source, bool unique = false, const std::string& key = {},
                                bool cache = true);
    static GraphicRef fromBitmapData(const BitmapRef& source, bool unique = false, const std::string& key = {},
                                     bool cache = true);
    static GraphicRef fromFrame(PxFrame* source, bool unique = false, const std::string& key = {},
                                bool cache = true);
    static GraphicRef fromFrames(PxFramesCollection* source, bool unique = false, const std::string& key = {});
    static GraphicRef fromGraphic(const GraphicRef& source, bool unique = false, const std::string& key = {});
    static GraphicRef fromRectangle(int32_t width, int32_t height, uint32_t color = 0, bool unique = false,
                                    const std::string& key = {});
    static BitmapRef getBitmap(const BitmapRef& bitmap, bool unique = false);
    static GraphicRef createGraphic(const BitmapRef& bitmap, const std::string& key, bool unique = false,
                                    bool cache = true);

    // --- collections -------------------------------------------------------------
    void addFrameCollection(PxFramesCollection* collection);
    // The list of a type, made (empty) on first request.
    CollectionList getFramesCollections(const PxFrameCollectionTypeRef& type);
    rt::Ref<PxFrame> getEmptyFrame(const rt::Ref<PxBasePoint>& size);
    // Script views (copies).
    rt::Ref<rt::Array> get_frameCollectionTypes() const;
    rt::Ref<rt::Map> get_frameCollections() const;
    rt::Dynamic get_assetsClass() const { return rt::Dynamic::fromClass(assetsClass); }
    rt::Dynamic set_assetsClass(const rt::Dynamic& value);

    // --- pixels again ----------------------------------------------------------
    BitmapRef getBitmapFromSystem();
    void dump() {}
    void undump();
    void onContext();
    void onAssetsReload();

    void destroy() override;

    // --- properties ----------------------------------------------------------------
    BitmapRef set_bitmap(const BitmapRef& value);
    int32_t get_useCount() const { return _useCount; }
    int32_t set_useCount(int32_t value);
    bool get_destroyOnNoUse() const { return _destroyOnNoUse; }
    bool set_destroyOnNoUse(bool value);
    PxImageFrame* get_imageFrame();
    // The graphic's atlas collection without a border, or null.
    PxAtlasFrames* get_atlasFrames();
    bool get_canBeDumped() const { return assetsClass != nullptr || !assetsKey.empty(); }
    bool get_isLoaded() const;
};
