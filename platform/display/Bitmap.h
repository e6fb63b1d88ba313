#pragma once
// A display object showing a bitmap's pixels at its origin, one texture
// pixel per unit.
#include "platform/bitmap/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(rt::Ref<BitmapData> bitmapData = nullptr, bool smoothing = false);
    ~Bitmap() override;

    const rt::Ref<BitmapData>& bitmapData() const { return bitmapData_; }
    void setBitmapData(rt::Ref<BitmapData> b) { bitmapData_ = std::move(b); }
    bool smoothing = false;

    void renderSelf(Renderer& renderer, const RenderState& state) const override;
    bool localContentBounds(Rectangle& out) const override;

private:
    rt::Ref<BitmapData> bitmapData_;
};

} // namespace platform
