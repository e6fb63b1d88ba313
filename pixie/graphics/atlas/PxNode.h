#pragma once
// One rectangle of a growable atlas's packing tree: free space, a split
// (first and second child) or the place of one packed image.
#include "pixie/math/PxRect.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxAtlas;
class PxImageFrame;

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
    void destroy() override;

    bool get_isEmpty() const { return !filled && !left && !right; }
    int32_t get_x() const;
    int32_t get_y() const;
    int32_t get_width() const;
    int32_t get_height() const;
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
};
