/*
 * Holds the state and links common to all draw batches and counts the renders. Derived items
 * extend reset and dispose with their own arrays, and PxDrawQuadsItem calls the base render only
 * after it has drawn, so a batch it skips is not counted.
 */
#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"

PX_ENUM_DEFINE(PxDrawItemType, "pixie.graphics.tile.PxDrawItemType", false, TILES, TRIANGLES)

int32_t PxDrawBaseItem::drawCalls = 0;

PxDrawBaseItem::PxDrawBaseItem() = default;
PxDrawBaseItem::~PxDrawBaseItem() = default;

// Cuts both links and lets go of the graphic. Colour flags, blend and type keep their old values,
// so whoever reuses the item must set them.
void PxDrawBaseItem::reset() {
    graphics = nullptr;
    antialiasing = false;
    nextTyped = nullptr;
    next = nullptr;
}

// Unlike reset, leaves antialiasing as it was.
void PxDrawBaseItem::dispose() {
    graphics = nullptr;
    next = nullptr;
    nextTyped = nullptr;
}

void PxDrawBaseItem::render(PxCamera*) { ++drawCalls; }

PX_REGISTER(PxDrawBaseItem, "pixie.graphics.tile.PxDrawBaseItem") {
    r.staticField("drawCalls", &PxDrawBaseItem::drawCalls);
    r.staticMethod("blendToInt", &PxDrawBaseItem::blendToInt);
    r.field("nextTyped", &PxDrawBaseItem::nextTyped);
    r.field("next", &PxDrawBaseItem::next);
    r.field("graphics", &PxDrawBaseItem::graphics);
    r.field("antialiasing", &PxDrawBaseItem::antialiasing);
    r.field("colored", &PxDrawBaseItem::colored);
    r.field("hasColorOffsets", &PxDrawBaseItem::hasColorOffsets);
    r.field("blending", &PxDrawBaseItem::blending);
    r.field("blend", &PxDrawBaseItem::blend);
    r.field("type", &PxDrawBaseItem::type);
    r.property("numVertices", &PxDrawBaseItem::get_numVertices);
    r.property("numTriangles", &PxDrawBaseItem::get_numTriangles);
    r.method("reset", &PxDrawBaseItem::reset);
    r.method("dispose", &PxDrawBaseItem::dispose);
    r.method("render", &PxDrawBaseItem::render);
}
