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
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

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
    // The quad of a frame rectangle (x, y, width, height). Inline: the
    // camera adds one a sprite.
    void addQuad(const double (&frameRect)[4], const platform::Matrix& m, const platform::ColorTransform* t) {
        // One room test per array, then the quad's numbers written through
        // a pointer: a test per number cost as much as the rest of the quad.
        double* r = rects.extend(4);
        r[0] = frameRect[0];
        r[1] = frameRect[1];
        r[2] = frameRect[2];
        r[3] = frameRect[3];
        double* tr = transforms.extend(6);
        tr[0] = m.a;
        tr[1] = m.b;
        tr[2] = m.c;
        tr[3] = m.d;
        tr[4] = m.tx;
        tr[5] = m.ty;
        *alphas.extend(1) = t ? t->alphaMultiplier : 1.0;
        if (colored || hasColorOffsets) addColors(t);
    }

    static void setParameterValue(platform::ShaderParameter<bool>* parameter, bool value);

private:
    void addColors(const platform::ColorTransform* t);
};
