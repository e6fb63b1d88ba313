#pragma once
// A batch of textured quads. Per quad: the frame's rectangle in its
// texture (4 values), the matrix into the camera's view space (6), the
// alpha multiplier once per corner (4) and, for coloured batches, per
// corner the red, green, blue multipliers and 1 (16) and the red, green,
// blue, alpha offsets in 0..255 units (16). The layout is what the
// canvas's drawQuads and the base shader's attributes consume.
//
// reset() empties the arrays but keeps their storage, so a steady scene
// allocates nothing for batching after its first frames.
#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include <vector>

class PxGraphicsShader;
namespace platform {
template <class T>
class ShaderParameter;
}

class PxDrawQuadsItem : public PxDrawBaseItem {
    PX_CLASS(PxDrawQuadsItem, PxDrawBaseItem)
public:
    PxDrawQuadsItem();
    ~PxDrawQuadsItem() override;

    // Null: the graphic's own shader.
    rt::Ref<PxGraphicsShader> shader;
    std::vector<double> rects;
    std::vector<double> transforms;
    std::vector<double> alphas;
    // Filled for coloured batches only; hasColorArrays tells whether they were
    // ever created (null until the first coloured quad).
    std::vector<double> colorMultipliers;
    std::vector<double> colorOffsets;
    bool hasColorArrays = false;

    void reset() override;
    void dispose() override;
    void render(PxCamera* camera) override;
    void addQuad(PxFrame* frame, const platform::Matrix& matrix, const platform::ColorTransform* transform) override;
    // The quad of a frame rectangle (x, y, width, height).
    void addQuad(const double (&frameRect)[4], const platform::Matrix& matrix, const platform::ColorTransform* transform);

    static void setParameterValue(platform::ShaderParameter<bool>* parameter, bool value);
};
