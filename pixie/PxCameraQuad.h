#pragma once
// The camera's append of one quad, inline for the few callers that run it
// once a quad: PxCamera's drawPixels and drawQuad, and the sprite's draw
// (which would otherwise hand its matrix and six more values through a
// call for every sprite). Behaves as PxCamera::drawQuad.
#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "platform/bitmap/BitmapData.h"

namespace pxcamera {
// The batch a quad of these values joins when it is the current one, else
// null. blending is derived from blend, so blend alone decides a match.
[[gnu::always_inline]] inline PxDrawQuadsItem* currentQuadBatch(const PxCamera& camera, PxGraphic* graphic,
                                                                bool colored, bool hasColorOffsets,
                                                                platform::BlendMode blend, bool smooth,
                                                                PxGraphicsShader* shader) {
    PxDrawQuadsItem* head = camera._headTiles.get();
    const PxDrawBaseItem* current = camera._currentDrawItem.get();
    if (current && current->type == PxDrawItemType::TILES && head && head->graphics.get() == graphic &&
        head->colored == colored && head->hasColorOffsets == hasColorOffsets && head->blend == blend &&
        head->antialiasing == smooth &&
        (head->shader.get() == shader || (shader && head->shader && head->shader->drawsLike(*shader))))
        return head;
    return nullptr;
}

// One quad into the camera's batches: drawPixels and drawQuad share it,
// written out in each, as it runs once a quad; the sprite's draw writes
// it out in place of drawQuad's call.
[[gnu::always_inline]] inline void recordQuad(PxCamera& camera, PxGraphic* graphic, const double (&frameRect)[4],
                                              const platform::Matrix& matrix,
                                              const platform::ColorTransform* transform, platform::BlendMode blend,
                                              bool smoothing, PxGraphicsShader* shader) {
    // A destroyed camera (no canvas) collects nothing it could never show;
    // a freed or destroyed graphic has nothing to show. The graphic's loaded
    // test is read here rather than called.
    if (!camera.canvas || !graphic) return;
    const platform::BitmapData* bitmap = graphic->bitmap.get();
    if (!bitmap || bitmap->width() <= 0 || bitmap->height() <= 0) return;
    bool colored = false, hasColorOffsets = false;
    if (transform) {
        const platform::ColorTransform& t = *transform;
        // Bitwise ors: the seven tests as one, without a branch each.
        colored = (t.redMultiplier != 1) | (t.greenMultiplier != 1) | (t.blueMultiplier != 1);
        hasColorOffsets = (t.redOffset != 0) | (t.greenOffset != 0) | (t.blueOffset != 0) | (t.alphaOffset != 0);
    }
    PxDrawQuadsItem* item = currentQuadBatch(camera, graphic, colored, hasColorOffsets, blend, smoothing, shader);
    if (!item) item = camera.startQuadBatch(graphic, colored, hasColorOffsets, blend, smoothing, shader);
    item->addQuad(frameRect, matrix, transform);
}
} // namespace pxcamera
