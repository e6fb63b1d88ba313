#pragma once
// A view onto the game world: a rectangle of the window (x, y, width ×
// height game pixels, times initialZoom) showing the world scrolled by
// `scroll` and magnified by `zoom` about the view's centre, turned by
// `angle`. It follows a target with one of six styles, keeps its scroll in
// optional bounds, runs flash, fade and shake, and collects the frame's
// textured quads into batches that it hands to its canvas.
//
// Display objects: flashSprite (the root, placed at the centre of the view
// so rotation turns about it) → _scrollRect (the clip) → canvas (receives
// the frame's vector graphics in view-space pixels; its position and scale
// do the zoom). The front end (PxG.cameras) adds flashSprite to the game.
//
// One frame: the front end locks (clearDrawStack, background fill), objects
// draw through drawPixels / copyPixels, render() turns the draw stack into
// canvas commands, unlock paints flash and fade over them.
//
// Only the tile render method is built: the game always has a GL context.
#include "pixie/PxBasic.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "runtime/Callback.h"
#include "runtime/Enum.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class BitmapData;
class BitmapFilter;
} // namespace platform

class PxObject;
class PxGraphic;
class PxFrame;
class PxMatrix;
class PxGraphicsShader;
class PxDrawBaseItem;
class PxDrawQuadsItem;
class PxDrawTrianglesItem;

enum class PxCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };
PX_ENUM_DECLARE(PxCameraFollowStyle)

class PxCamera : public PxBasic {
    PX_CLASS(PxCamera, PxBasic)
public:
    // A width or height below 1 means the game's; a zoom of 0 defaultZoom.
    explicit PxCamera(int x = 0, int y = 0, int width = 0, int height = 0, double zoom = 0);
    explicit PxCamera(rt::EmptyInit e);
    ~PxCamera() override;

    // --- statics ----------------------------------------------------------
    static double defaultZoom;
    // The cameras of objects without their own; the front end points it at
    // its `defaults`, groups swap it while their members draw.
    static rt::Ref<PxCameraList> _defaultCameras;
    static rt::Ref<PxCameraList> get_defaultCameras() { return _defaultCameras; }
    static rt::Ref<PxCameraList> set_defaultCameras(const rt::Ref<PxCameraList>& v) { return _defaultCameras = v; }
    // Spare batches shared by every camera, linked through nextTyped: a
    // camera takes from them only when it needs more batches than it kept
    // from its frame before, and gives back those it stopped using.
    static rt::Ref<PxDrawQuadsItem> _storageTilesHead;
    static rt::Ref<PxDrawTrianglesItem> _storageTrianglesHead;

    // --- view ---------------------------------------------------------------
    double x = 0, y = 0;
    double scaleX = 0, scaleY = 0;
    double totalScaleX = 0, totalScaleY = 0;
    std::optional<PxCameraFollowStyle> style;
    rt::Weak<PxObject> target;
    rt::Ref<PxBasePoint> targetOffset;
    double followLerp = 1;
    rt::Ref<PxRect> deadzone;
    std::optional<double> minScrollX, maxScrollX, minScrollY, maxScrollY;
    rt::Ref<PxBasePoint> scroll;
    uint32_t bgColor = 0xFF000000;
    bool useBgAlphaBlending = false;
    rt::Ref<platform::Sprite> flashSprite;
    bool pixelPerfectRender = false;
    int width = 0, height = 0;
    double zoom = 1;
    double viewOffsetX = 0, viewOffsetY = 0;
    double viewOffsetWidth = 0, viewOffsetHeight = 0;
    double viewWidth = 0, viewHeight = 0;
    double alpha = 1;
    double angle = 0;
    uint32_t color = 0xFFFFFFFF;
    bool antialiasing = false;
    rt::Ref<PxBasePoint> followLead;
    bool filtersEnabled = true;
    rt::Ref<PxBasePoint> _flashOffset;

    // --- effects ------------------------------------------------------------
    uint32_t _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    rt::Callback<void()> _fxFlashComplete;
    double _fxFlashAlpha = 0;
    uint32_t _fxFadeColor = 0;
    rt::Ref<PxBasePoint> _lastTargetPosition;
    rt::Ref<PxBasePoint> _scrollTarget;
    double _fxFadeDuration = 0;
    bool _fxFadeIn = false;
    rt::Callback<void()> _fxFadeComplete;
    double _fxFadeAlpha = 0;
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    rt::Callback<void()> _fxShakeComplete;
    int32_t _fxShakeAxes = 0x11; // PxAxes.XY
    rt::Ref<PxBasePoint> _point;
    std::optional<std::vector<rt::Ref<platform::BitmapFilter>>> _filters;
    double initialZoom = 1;
    rt::Ref<platform::Sprite> _scrollRect;
    rt::Ref<PxRect> _bounds;
    rt::Ref<platform::Sprite> canvas;
    platform::Matrix _helperMatrix;

    // --- the frame's draw stack ----------------------------------------------
    rt::Ref<PxDrawBaseItem> _currentDrawItem;
    rt::Ref<PxDrawBaseItem> _headOfDrawStack;
    rt::Ref<PxDrawQuadsItem> _headTiles;
    rt::Ref<PxDrawTrianglesItem> _headTriangles;
    // Last frame's batches of each kind in their draw order, emptied, each
    // handed out again to the same place in this frame's order: a batch's
    // arrays (and the canvas storage it swaps with) stay sized for the same
    // use instead of growing for whichever use a shared pool gave it to.
    // _keptTilesUsed (_keptTrianglesUsed) of them are in this frame's stack.
    std::vector<rt::Ref<PxDrawQuadsItem>> _keptTiles;
    std::vector<rt::Ref<PxDrawTrianglesItem>> _keptTriangles;
    size_t _keptTilesUsed = 0, _keptTrianglesUsed = 0;

    // --- follow, scroll, geometry --------------------------------------------
    // No style means LOCKON, no lerp 60 / PxG.updateFramerate.
    void follow(const rt::Ref<PxObject>& target, std::optional<PxCameraFollowStyle> style = std::nullopt,
                std::optional<double> lerp = std::nullopt);
    void focusOn(const rt::Ref<PxBasePoint>& point);
    void snapToTarget();
    void updateFollow();
    void updateScroll();
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);
    void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                             bool updateWorld = false);
    void setPosition(double x = 0, double y = 0);
    void setSize(int width, int height);
    void setScale(double x, double y);
    void onResize();
    bool containsPoint(const rt::Ref<PxBasePoint>& point, double width = 0, double height = 0);
    bool containsRect(const rt::Ref<PxRect>& rect);
    rt::Ref<PxRect> getViewRect(const rt::Ref<PxRect>& rect = nullptr) const;
    PxCamera* copyFrom(PxCamera* camera);
    platform::DisplayObject* transformObject(platform::DisplayObject* object) const;
    // Blit-mode corrections; the tile renderer needs none.
    rt::Ref<PxBasePoint> transformPoint(const rt::Ref<PxBasePoint>& point) const { return point; }
    rt::Ref<PxRect> transformRect(const rt::Ref<PxRect>& rect) const { return rect; }
    rt::Ref<PxBasePoint> transformVector(const rt::Ref<PxBasePoint>& vector) const { return vector; }
    void calcOffsetX();
    void calcOffsetY();
    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();
    void checkResize() {}

    double set_x(double v);
    double set_y(double v);
    int set_width(int v);
    int set_height(int v);
    double set_zoom(double v);
    double set_followLerp(double v);
    double set_alpha(double v);
    double set_angle(double v);
    uint32_t set_color(uint32_t v);
    bool set_antialiasing(bool v);
    bool set_visible(bool v) override;

    void update(double elapsed) override;
    void destroy() override;

    // --- effects --------------------------------------------------------------
    void flash(uint32_t color = 0xFFFFFFFF, double duration = 1, rt::Callback<void()> onComplete = {},
               bool force = false);
    void fade(uint32_t color = 0xFF000000, double duration = 1, bool fadeIn = false,
              rt::Callback<void()> onComplete = {}, bool force = false);
    // axes: PxAxes (X 0x01, Y 0x10, XY 0x11).
    void shake(double intensity = 0.05, double duration = 0.5, rt::Callback<void()> onComplete = {},
               bool force = true, int axes = 0x11);
    void stopFX();
    void updateFlash(double elapsed);
    void updateFade(double elapsed);
    void updateShake(double elapsed);
    void completeFade();
    void drawFX();
    void fill(uint32_t color, bool blendAlpha = true, double fxAlpha = 1.0, platform::Graphics* graphics = nullptr);
    void setFilters(std::optional<std::vector<rt::Ref<platform::BitmapFilter>>> filters);
    // By name: null or an array of display filters (other values are
    // skipped).
    void setFiltersByName(const rt::Dynamic& filters);

    // --- drawing ---------------------------------------------------------------
    // One textured quad: matrix places the frame's pixels in view space.
    // transform may be null; blend NORMAL stands for none.
    void drawPixels(PxFrame* frame, platform::BitmapData* pixels, const platform::Matrix& matrix,
                    const platform::ColorTransform* transform = nullptr,
                    platform::BlendMode blend = platform::BlendMode::NORMAL, bool smoothing = false,
                    PxGraphicsShader* shader = nullptr);
    // The same for the frame rectangle (x, y, width, height) of a loaded
    // graphic, for callers that keep what they draw beside them.
    void drawQuad(PxGraphic* graphic, const double (&frameRect)[4], const platform::Matrix& matrix,
                  const platform::ColorTransform* transform = nullptr,
                  platform::BlendMode blend = platform::BlendMode::NORMAL, bool smoothing = false,
                  PxGraphicsShader* shader = nullptr);
    void copyPixels(PxFrame* frame, platform::BitmapData* pixels, const PxRect* sourceRect, double destX,
                    double destY, const platform::ColorTransform* transform = nullptr,
                    platform::BlendMode blend = platform::BlendMode::NORMAL, bool smoothing = false,
                    PxGraphicsShader* shader = nullptr);
    PxDrawQuadsItem* startQuadBatch(PxGraphic* graphic, bool colored, bool hasColorOffsets = false,
                                    platform::BlendMode blend = platform::BlendMode::NORMAL, bool smooth = false,
                                    PxGraphicsShader* shader = nullptr);
    // A textured mesh in view pixels (see PxDrawTrianglesItem::addTriangles),
    // culled against the view. Triangle batches always repeat the texture.
    void drawTriangles(PxGraphic* graphic, const std::vector<double>& vertices, const std::vector<int32_t>& indices,
                       const std::vector<double>& uvtData, const std::vector<int32_t>* colors = nullptr,
                       const rt::Ref<PxBasePoint>& position = nullptr,
                       platform::BlendMode blend = platform::BlendMode::NORMAL, bool repeat = false,
                       bool smoothing = false);
    // By name: the arrays are script arrays of numbers.
    void drawTrianglesByName(PxGraphic* graphic, const rt::Dynamic& vertices, const rt::Dynamic& indices,
                             const rt::Dynamic& uvtData, const rt::Dynamic& colors,
                             const rt::Ref<PxBasePoint>& position, platform::BlendMode blend, bool repeat,
                             bool smoothing);
    // The current batch when it is a triangle batch of the same graphic,
    // smoothing, colour mode and blending; else a new one.
    PxDrawTrianglesItem* startTrianglesBatch(PxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                             platform::BlendMode blend = platform::BlendMode::NORMAL);
    PxDrawTrianglesItem* getNewDrawTrianglesItem(PxGraphic* graphic, bool smoothing = false, bool isColored = false,
                                                 platform::BlendMode blend = platform::BlendMode::NORMAL);
    void clearDrawStack();
    void render();

    rt::Ref<PxObject> get_target() const;
    rt::Ref<PxObject> set_target(const rt::Ref<PxObject>& t);

    // The scale mode's scale, (1, 1) while the window has the game's size.
    static double scaleModeX();
    static double scaleModeY();

private:
    void dispatchResized();
    // The batch a mesh goes to; null when the camera cannot draw it.
    PxDrawTrianglesItem* trianglesBatchFor(PxGraphic* graphic, bool smoothing, bool isColored,
                                           platform::BlendMode blend);
    void linkDrawItem(const rt::Ref<PxDrawBaseItem>& item);
};
