#pragma once
// One rectangle of a growable atlas's packing tree: free space, a split
// (first and second child) or the place of one packed image.
#include "pixie/math/PxRect.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxAtlas;
class PxFrame;
class PxImageFrame;
class PxTileFrames;
class PxBasePoint;

class PxNode : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxNode, rt::Object)
public:
    explicit PxNode(const rt::Ref<PxRect>& rect = nullptr, PxAtlas* atlas = nullptr, bool filled = false,
                    const std::string& key = {}, bool rotated = false);
    ~PxNode() override;

    rt::Ref<PxNode> left;
    rt::Ref<PxNode> right;
    rt::Ref<PxRect> rect;
    std::string key;
    bool filled = false;
    // The owning atlas; it holds the tree, so this is not a strong handle.
    rt::Weak<PxAtlas> atlas;
    bool rotated = false;

    bool canPlace(int32_t width, int32_t height) const;
    // The packed image as a frame of the atlas's graphic; null when missing.
    rt::Ref<PxImageFrame> getImageFrame();
    // The packed image cut into tiles (the collection takes tileSize and
    // tileSpacing over), shrunk by tileBorder when one is given; null when
    // the image is missing.
    rt::Ref<PxTileFrames> getTileFrames(const rt::Ref<PxBasePoint>& tileSize,
                                        const rt::Ref<PxBasePoint>& tileSpacing = nullptr,
                                        const rt::Ref<PxBasePoint>& tileBorder = nullptr);
    void destroy() override;

    rt::Ref<PxAtlas> get_atlas() const;
    bool get_isEmpty() const { return !filled && !left && !right; }
    int32_t get_x() const;
    int32_t get_y() const;
    int32_t get_width() const;
    int32_t get_height() const;
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);

private:
    // This node's frame in the atlas's frame collection, with the atlas's
    // graphic cached first.
    PxFrame* packedFrame();
};
