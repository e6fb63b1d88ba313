#pragma once
// A batch of the camera's draw stack: consecutive draws that share one
// texture, colour mode, blend, smoothing and shader, handed to the camera's
// canvas in one command when the camera renders. Items are pooled across
// cameras (PxCamera's pool heads, linked through nextTyped) and never freed
// by the cameras.
//
// drawCalls counts item renders; the game object zeroes it before each
// frame's drawing, so after the frame it holds the number of batches drawn.
#include "platform/display/BlendMode.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxCamera;
class PxFrame;
class PxGraphic;
namespace platform {
struct ColorTransform;
struct Matrix;
} // namespace platform

enum class PxDrawItemType { TILES, TRIANGLES };
PX_ENUM_DECLARE(PxDrawItemType)

class PxDrawBaseItem : public rt::Object {
    PX_CLASS(PxDrawBaseItem, rt::Object)
public:
    PxDrawBaseItem();
    ~PxDrawBaseItem() override;

    static int32_t drawCalls;
    // Blending reaches the canvas as the blend value, never as a number.
    static int32_t blendToInt(platform::BlendMode) { return 0; }

    // Next item of this kind in the camera's list, or in the pool.
    rt::Ref<PxDrawBaseItem> nextTyped;
    // Next item of the draw stack, in drawing order.
    rt::Ref<PxDrawBaseItem> next;
    rt::Ref<PxGraphic> graphics;
    bool antialiasing = false;
    bool colored = false;
    bool hasColorOffsets = false;
    int32_t blending = 0;
    // NORMAL stands for none.
    platform::BlendMode blend = platform::BlendMode::NORMAL;
    PxDrawItemType type = PxDrawItemType::TILES;

    virtual void reset();
    virtual void dispose();
    virtual void render(PxCamera* camera);
    virtual void addQuad(PxFrame* frame, const platform::Matrix& matrix, const platform::ColorTransform* transform) {}
    virtual int32_t get_numVertices() const { return 0; }
    virtual int32_t get_numTriangles() const { return 0; }
};
