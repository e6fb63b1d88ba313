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
    std::vector<double>().swap(rects);
    std::vector<double>().swap(transforms);
    std::vector<double>().swap(alphas);
    std::vector<double>().swap(colorMultipliers);
    std::vector<double>().swap(colorOffsets);
    hasColorArrays = false;
}

namespace {
// One push_back per value: a range insert or a resize costs more than the
// quad itself.
template <size_t N>
void append(std::vector<double>& list, const double (&values)[N]) {
    for (double v : values) list.push_back(v);
}
} // namespace

void PxDrawQuadsItem::addQuad(PxFrame* frame, const platform::Matrix& m, const platform::ColorTransform* t) {
    const PxRect& r = *frame->frame;
    addQuad({r.x, r.y, r.width, r.height}, m, t);
}

void PxDrawQuadsItem::addQuad(const double (&frameRect)[4], const platform::Matrix& m,
                              const platform::ColorTransform* t) {
    append(rects, frameRect);
    append(transforms, {m.a, m.b, m.c, m.d, m.tx, m.ty});
    const double a = t ? t->alphaMultiplier : 1.0;
    append(alphas, {a, a, a, a});
    if (colored || hasColorOffsets) {
        hasColorArrays = true;
        // Alpha goes through `alphas` only: the multiplier's alpha slot is 1.
        const double mul[4] = {t ? t->redMultiplier : 1.0, t ? t->greenMultiplier : 1.0,
                               t ? t->blueMultiplier : 1.0, 1.0};
        const double off[4] = {t ? t->redOffset : 0.0, t ? t->greenOffset : 0.0, t ? t->blueOffset : 0.0,
                               t ? t->alphaOffset : 0.0};
        for (int corner = 0; corner < 4; ++corner) {
            append(colorMultipliers, mul);
            append(colorOffsets, off);
        }
    }
}

void PxDrawQuadsItem::setParameterValue(platform::ShaderParameter<bool>* parameter, bool value) {
    if (!parameter) return;
    if (!parameter->value) parameter->value.emplace();
    if (parameter->value->empty()) parameter->value->push_back(value);
    else (*parameter->value)[0] = value;
}

namespace {
// Copies into the parameter's array, keeping its storage.
void assignValues(platform::ShaderParameter<double>* parameter, const std::vector<double>& values) {
    if (!parameter) return;
    if (!parameter->value) parameter->value.emplace();
    parameter->value->assign(values.begin(), values.end());
}

// Empties the parameter's array, keeping its storage.
void clearValues(platform::ShaderParameter<double>* parameter) {
    if (parameter && parameter->value) parameter->value->clear();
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
    assignValues(s->alpha.get(), alphas);
    const bool colorTransform = colored || hasColorOffsets;
    if (colorTransform) {
        assignValues(s->colorMultiplier.get(), colorMultipliers);
        assignValues(s->colorOffset.get(), colorOffsets);
    } else {
        // The shader is shared by all of the graphic's batches: left alone, a
        // coloured batch's arrays would ride along with every plain batch
        // after it, frame after frame (copied into the fill, and uploaded as
        // per-vertex attributes the plain path never reads).
        clearValues(s->colorMultiplier.get());
        clearValues(s->colorOffset.get());
    }
    setParameterValue(s->hasTransform.get(), true);
    setParameterValue(s->hasColorTransform.get(), colorTransform);

    platform::Graphics& g = camera->canvas->graphics();
    g.overrideBlendMode(blend);
    g.beginShaderFill(rt::Ref<platform::Shader>(s));
    g.drawQuads(rects.data(), rects.size(), nullptr, 0, transforms.data(), transforms.size());
    PxDrawBaseItem::render(camera);
}

PX_REGISTER(PxDrawQuadsItem, "pixie.graphics.tile.PxDrawQuadsItem") {
    r.field("shader", &PxDrawQuadsItem::shader);
}
