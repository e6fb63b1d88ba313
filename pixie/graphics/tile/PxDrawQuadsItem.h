#pragma once
// A batch of textured quads. Per quad: the frame's rectangle in its
// texture (4 values), the matrix into the camera's view space (6), the
// alpha multiplier (1) and, for coloured batches, the red, green, blue
// multipliers and 1 (4) and the red, green, blue, alpha offsets in 0..255
// units (4). The canvas takes the arrays over as they are (drawQuads of
// QuadArrays), the per-quad values feeding the base shader's attributes at
// all four corners.
//
// reset() empties the arrays but keeps their storage, and render() swaps
// them with the canvas's from the frame before, so a steady scene neither
// allocates nor copies for batching after its first frames.
#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include "platform/display/Graphics.h"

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
    platform::DoubleArray rects;
    platform::DoubleArray transforms;
    platform::DoubleArray alphas;
    // Filled for coloured batches only; hasColorArrays tells whether they were
    // ever created (null until the first coloured quad).
    platform::DoubleArray colorMultipliers;
    platform::DoubleArray colorOffsets;
    bool hasColorArrays = false;
    // What render() hands to the canvas; holds the storage it got back.
    platform::Graphics::QuadArrays _handover;

    void reset() override;
    void dispose() override;
    void render(PxCamera* camera) override;
    void addQuad(PxFrame* frame, const platform::Matrix& matrix, const platform::ColorTransform* transform) override;
    // The quad of a frame rectangle (x, y, width, height).
    void addQuad(const double (&frameRect)[4], const platform::Matrix& matrix, const platform::ColorTransform* transform);

    static void setParameterValue(platform::ShaderParameter<bool>* parameter, bool value);
};
