#include "pixie/graphics/tile/PxDrawQuadsItem.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "platform/display/Graphics.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

PxDrawQuadsItem::PxDrawQuadsItem() { type = PxDrawItemType::TILES; }
PxDrawQuadsItem::~PxDrawQuadsItem() = default;

void PxDrawQuadsItem::reset() {
    PxDrawBaseItem::reset();
    rects.clear();
    transforms.clear();
    alphas.clear();
    colorMultipliers.clear();
    colorOffsets.clear();
}

void PxDrawQuadsItem::dispose() {
    PxDrawBaseItem::dispose();
    platform::DoubleArray().swap(rects);
    platform::DoubleArray().swap(transforms);
    platform::DoubleArray().swap(alphas);
    platform::DoubleArray().swap(colorMultipliers);
    platform::DoubleArray().swap(colorOffsets);
    _handover = {};
    hasColorArrays = false;
}

void PxDrawQuadsItem::addQuad(PxFrame* frame, const platform::Matrix& m, const platform::ColorTransform* t) {
    const PxRect& r = *frame->frame;
    addQuad({r.x, r.y, r.width, r.height}, m, t);
}

void PxDrawQuadsItem::addColors(const platform::ColorTransform* t) {
    hasColorArrays = true;
    // Alpha goes through `alphas` only: the multiplier's alpha slot is 1.
    double* cm = colorMultipliers.extend(4);
    cm[0] = t ? t->redMultiplier : 1.0;
    cm[1] = t ? t->greenMultiplier : 1.0;
    cm[2] = t ? t->blueMultiplier : 1.0;
    cm[3] = 1.0;
    double* co = colorOffsets.extend(4);
    co[0] = t ? t->redOffset : 0.0;
    co[1] = t ? t->greenOffset : 0.0;
    co[2] = t ? t->blueOffset : 0.0;
    co[3] = t ? t->alphaOffset : 0.0;
}

void PxDrawQuadsItem::setParameterValue(platform::ShaderParameter<bool>* parameter, bool value) {
    if (!parameter) return;
    if (!parameter->value) parameter->value.emplace();
    if (parameter->value->empty()) parameter->value->push_back(value);
    else (*parameter->value)[0] = value;
}

namespace {
// Empties the parameter's array, keeping its storage: the batch's own
// values go to the canvas beside the fill, and values left on a shader
// shared by all of a graphic's batches would be copied into every fill.
void clearValues(platform::ShaderParameter<double>* parameter) {
    if (parameter && parameter->value) parameter->value->clear();
}

// Hands `values` over as one value of `components` numbers per quad for
// parameter (none: left unused).
void handOver(platform::Graphics::QuadArrays::PerQuad& slot, platform::ShaderParameter<double>* parameter,
              int components, platform::DoubleArray& values) {
    slot.parameter = parameter ? parameter->index : -1;
    slot.components = components;
    slot.values.swap(values);
}
} // namespace

void PxDrawQuadsItem::render(PxCamera* camera) {
    if (rects.empty() || !camera || !camera->canvas || !graphics) return;
    PxGraphicsShader* s = shader ? shader.get() : graphics->shader.get();
    // A graphic destroyed while its quads waited has nothing to show.
    if (!s || !graphics->bitmap) return;
    if (s->bitmap) {
        s->bitmap->input = graphics->bitmap;
        s->bitmap->filter = (camera->antialiasing || antialiasing) ? platform::ShaderFilterMode::LINEAR
                                                                   : platform::ShaderFilterMode::NEAREST;
    }
    clearValues(s->alpha.get());
    clearValues(s->colorMultiplier.get());
    clearValues(s->colorOffset.get());
    const bool colorTransform = colored || hasColorOffsets;
    setParameterValue(s->hasTransform.get(), true);
    setParameterValue(s->hasColorTransform.get(), colorTransform);

    platform::Graphics& g = camera->canvas->graphics();
    g.overrideBlendMode(blend);
    g.beginShaderFill(rt::Ref<platform::Shader>(s));
    // The arrays go to the canvas as they are; what comes back is the
    // canvas's storage from an earlier frame, emptied.
    platform::Graphics::QuadArrays& q = _handover;
    q.rects.swap(rects);
    q.transforms.swap(transforms);
    handOver(q.perQuad[0], s->alpha.get(), 1, alphas);
    if (colorTransform) {
        handOver(q.perQuad[1], s->colorMultiplier.get(), 4, colorMultipliers);
        handOver(q.perQuad[2], s->colorOffset.get(), 4, colorOffsets);
    } else {
        // A plain batch gives the colour attributes nothing.
        q.perQuad[1].parameter = q.perQuad[2].parameter = -1;
    }
    g.drawQuads(q);
    rects.swap(q.rects);
    transforms.swap(q.transforms);
    alphas.swap(q.perQuad[0].values);
    if (colorTransform) {
        colorMultipliers.swap(q.perQuad[1].values);
        colorOffsets.swap(q.perQuad[2].values);
    }
    PxDrawBaseItem::render(camera);
}

PX_REGISTER(PxDrawQuadsItem, "pixie.graphics.tile.PxDrawQuadsItem") {
    r.field("shader", &PxDrawQuadsItem::shader);
}
