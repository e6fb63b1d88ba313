/*
 * Sizes a square cursor bitmap from an image constant and fills it with the embedded picture of
 * that name.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

// Kept as a mutable static that reflection can set; the constructor reads it afresh, so a change
// shows in cursors created afterwards.
std::string GraphicTransformCursorScaleX::resourceName = ei::kTransformCursorScaleXResource;

GraphicTransformCursorScaleX::GraphicTransformCursorScaleX(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kTransformCursorScaleXSize, ei::kTransformCursorScaleXSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicTransformCursorScaleX, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX") {
    r.staticField("resourceName", &GraphicTransformCursorScaleX::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
