#pragma once
// PxG.bitmap: the engine-wide texture cache, one map from keys to graphics.
// It is the one place graphics are stored, looked up and dropped; dropping a
// key also makes the platform forget the bitmap it cached under the same
// asset id, so the asset is read afresh next time. It also hands out unique
// keys (one counter for all base keys, never reset, so numbers are never
// reused), builds the keys of padded copies, reports the GL texture limit
// and serves a white frame for solid-colour drawing.
//
// Which removal honours which flag:
//   clearCache (every state switch)  skips persistent; count <= 0
//   clearUnused                      skips persistent; count <= 0; destroyOnNoUse
//   removeIfNoUse                    skips persistent; count exactly 0
//   remove, removeByKey, reset       everything
// The frame loop's calls (reset, clearCache, onContext, onAssetsReload) are
// virtual so tests can watch them. Walks go over a copy of the keys, so
// entries may be removed meanwhile.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class BitmapData;
}
class PxGraphic;
class PxFrame;
class PxBasePoint;
class PxRect;

class BitmapFrontEnd : public rt::Object {
    PX_CLASS(BitmapFrontEnd, rt::Object)
public:
    using GraphicRef = rt::Ref<PxGraphic>;

    BitmapFrontEnd();
    explicit BitmapFrontEnd(rt::EmptyInit e);
    ~BitmapFrontEnd() override;

    // PxG.bitmap, made when code runs before the engine's start-up did.
    static BitmapFrontEnd& current();

    // Read and changed directly by the game's memory clearing too; whoever
    // removes an entry here also destroys it.
    std::unordered_map<std::string, GraphicRef> _cache;
    rt::Ref<PxFrame> _whitePixel;
    int32_t _lastUniqueKeyIndex = 0;

    // asset: a PxGraphic, a platform bitmap, or anything else taken as an
    // asset id by its text form. Null for a missing asset.
    GraphicRef add(const rt::Dynamic& asset, bool unique = false, const std::string& key = {});
    GraphicRef addGraphic(const GraphicRef& graphic);
    PxGraphic* get(const std::string& key) const;
    bool checkCache(const std::string& key) const { return get(key) != nullptr; }
    GraphicRef create(int32_t width, int32_t height, uint32_t color, bool unique = false,
                      const std::string& key = {});
    std::string findKeyForBitmap(const platform::BitmapData* bitmap) const;
    std::string generateKey(const std::string& systemKey, const std::string& key, bool unique = false);
    std::string getUniqueKey(const std::string& baseKey = {});
    std::string getKeyForClass(const rt::ClassInfo* cls) const;
    std::string getKeyWithSpacesAndBorders(const std::string& key, const rt::Ref<PxBasePoint>& frameSize = nullptr,
                                           const rt::Ref<PxBasePoint>& frameSpacing = nullptr,
                                           const rt::Ref<PxBasePoint>& frameBorder = nullptr,
                                           const rt::Ref<PxRect>& region = nullptr) const;

    void removeKey(const std::string& key);
    void remove(const GraphicRef& graphic);
    void removeByKey(const std::string& key);
    void removeIfNoUse(const GraphicRef& graphic);
    virtual void clearCache();
    void clearUnused();
    virtual void reset();

    void dumpCache();
    void undumpCache();
    virtual void onContext();
    virtual void onAssetsReload();

    // 0 when there is no GL context.
    int32_t get_maxTextureSize() const;
    PxFrame* get_whitePixel();

    // Script views: the cache as a map (a copy), a class value's key.
    rt::Ref<rt::Map> get__cache() const;
    std::string getKeyForClassValue(const rt::Dynamic& cls) const { return getKeyForClass(cls.asClass()); }

private:
    std::vector<std::string> keys() const;
};
