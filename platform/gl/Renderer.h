#pragma once
// OpenGL 2.1 (compatibility profile) renderer of the display tree.
//
// Every picture goes through one funnel: a draw asks for room for N quads
// (or triangles) under a state (program, texture, smoothing, wrap, blend,
// the object's alpha and colour transform, shader values, target, clip);
// vertices are transformed on the CPU and appended, and the batch is sent
// to GL only when the state changes or the frame ends. Order is kept.
// Output is premultiplied alpha.
//
// Create one Renderer after the GL context is current and keep it for the
// context's life; it must be destroyed before the context. Give the window
// 8 stencil bits: a scroll rect under a turned parent (a camera with an
// angle) clips to its exact shape through the stencil, and only to its
// bounding box without one.
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class BitmapData;
class DisplayObject;
class Graphics;
class Stage;
struct RenderState;

class Renderer {
public:
    // Throws rt::Error when no usable GL context is current.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer of the current context (the last one created), or null.
    static Renderer* current();

    // Clears the window framebuffer (size of the stage) to the stage
    // colour and draws the tree. The caller swaps buffers.
    void renderStage(const Stage& stage);

    // Draws source (with matrix as its world transform) into target's
    // pixels through the GPU; used by BitmapData::draw.
    void renderToBitmap(const DisplayObject& source, BitmapData& target, const Matrix& matrix,
                        const ColorTransform* colorTransform, BlendMode blend,
                        const Rectangle* clipRect, bool smoothing);

    // Draws source (matrix as its world transform) into a transparent
    // width × height picture and returns it as stored: premultiplied RGBA,
    // top row first. For tests and screenshots of single objects.
    std::vector<uint8_t> renderToPixels(const DisplayObject& source, int width, int height,
                                        const Matrix& matrix = Matrix());

    // Reads the window framebuffer: RGBA bytes as stored (premultiplied),
    // top row first. The area is clipped to the last stage size. Read
    // before swapping buffers.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height);
    // The last rendered frame as a bitmap (unpremultiplied ARGB).
    rt::Ref<BitmapData> readFramebuffer();

    // GL draw calls made by the last renderStage / renderToBitmap.
    int drawCalls() const;
    // Quads and triangles requested since the last frame began.
    int64_t primitives() const;
    // The largest texture side this renderer uploads; bitmaps beyond it
    // are drawn as quads in tiles of that side, and not at all as
    // triangles or rectangle fills (traced once each).
    int maxTextureSize() const;
    // Lowers that limit (never above the driver's): for tests, and for
    // drivers that report more than they can hold.
    void setMaxTextureSize(int size);

    // --- called by display objects while they render ---
    void renderObject(const DisplayObject& object, const RenderState& parent);
    void drawGraphics(const Graphics& graphics, const RenderState& state);
    void drawBitmap(const BitmapData& bitmap, bool smoothing, const RenderState& state);

    // Bench and test hook: replays graphics into the funnel and flushes,
    // without clearing or touching the framebuffer binding.
    void submitGraphicsForBench(const Graphics& graphics, const RenderState& state,
                                int targetWidth, int targetHeight);
    // Bench hook: batches are still built and counted, but not handed to
    // GL, so the driver's own work (software rasterisers do vertex work on
    // the calling thread) stays out of the measurement.
    void setDiscardDraws(bool discard);
    // Ends the frame's batching (sends what is pending) without finishing GL.
    void flush();

    // --- textures made ahead of their first draw ---
    // Queues the bitmap's texture to be uploaded by the coming frames, so a
    // screen about to show has its textures made over the frames before it
    // rather than all in its first. Each renderStage uploads from the front
    // of the queue up to the frame's budget of pixel bytes (at least a row),
    // a large bitmap in parts over several frames. A queued bitmap drawn
    // before its texture is whole is uploaded whole by that draw, as any
    // bitmap is; one freed or disposed before its turn is skipped. Images decoded ahead (platform/bitmap/PreparedImages) are
    // queued by renderStage itself as their decoding ends. Main thread.
    void prepareTexture(const BitmapData& bitmap);
    // Uploads from the queue as renderStage does at its start.
    void uploadQueued();
    // Bitmaps in the queue, including freed ones not yet skipped.
    size_t queuedUploads() const;
    // Pixel bytes renderStage uploads ahead per frame (4 MB unless set).
    void setUploadBudget(size_t bytes);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// BitmapData and Shader hand their GL objects back here when they go; the
// renderer of that context deletes them at its next frame.
void releaseGpuTexture(uint64_t context, unsigned id);
void releaseGpuProgram(uint64_t context, unsigned id);

} // namespace platform
