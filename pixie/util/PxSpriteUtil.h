#pragma once
// Static helpers over sprites: vector shapes drawn into a sprite's graphic,
// whole-bitmap fills, alpha-masked copies, and placement (screen and camera
// wrap and bound, spacing in rows), alpha fades and flicker.
//
// Every shape goes through one shared off-screen vector surface: it is
// cleared, styled, given the shape and rendered over the sprite's bitmap
// (the graphic, so every sprite showing it sees the drawing). The surface
// keeps its last shape until the next drawing clears it, so a caller may
// compose several shapes with beginDraw, calls on flashGfx() and endDraw.
//
// Line and draw styles are dynamic records read and completed by name (see
// setLineStyle, getDefaultLineStyle, updateSpriteGraphic); a record the
// caller passes is completed in place. Colours are 0xAARRGGBB.
//
// A null sprite draws nothing and gives null back; a sprite without a graphic
// is returned untouched.
#include "pixie/util/PxColor.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class Graphics;
class Sprite;
} // namespace platform
class PxCamera;
class PxFlicker;
class PxObject;
class PxSprite;
class PxTween;

class PxSpriteUtil : public rt::Object {
    PX_CLASS(PxSpriteUtil, rt::Object)
public:
    using SpriteRef = rt::Ref<PxSprite>;
    using ObjectRef = rt::Ref<PxObject>;
    using FlickerCallback = rt::Callback<void(PxFlicker*)>;
    using TweenCallback = rt::Callback<void(PxTween*)>;
    using SpaceCallback = rt::Callback<void(PxObject*, double, double)>;

    // The shared surface, made on first use and kept for the whole run; it is
    // never on the display list.
    static const rt::Ref<platform::Sprite>& flashGfxSprite();
    static platform::Graphics& flashGfx();

    // --- shapes ---------------------------------------------------------------------
    static SpriteRef drawLine(const SpriteRef& sprite, double startX, double startY, double endX, double endY,
                              const rt::Dynamic& lineStyle = {}, const rt::Dynamic& drawStyle = {});
    static SpriteRef drawCurve(const SpriteRef& sprite, double startX, double startY, double controlX,
                               double controlY, double endX, double endY, uint32_t fillColor = PxColor::TRANSPARENT,
                               const rt::Dynamic& lineStyle = {}, const rt::Dynamic& drawStyle = {});
    static SpriteRef drawRect(const SpriteRef& sprite, double x, double y, double width, double height,
                              uint32_t fillColor = PxColor::WHITE, const rt::Dynamic& lineStyle = {},
                              const rt::Dynamic& drawStyle = {});
    static SpriteRef drawRoundRect(const SpriteRef& sprite, double x, double y, double width, double height,
                                   double ellipseWidth, double ellipseHeight, uint32_t fillColor = PxColor::WHITE,
                                   const rt::Dynamic& lineStyle = {}, const rt::Dynamic& drawStyle = {});
    static SpriteRef drawRoundRectComplex(const SpriteRef& sprite, double x, double y, double width, double height,
                                          double topLeftRadius, double topRightRadius, double bottomLeftRadius,
                                          double bottomRightRadius, uint32_t fillColor = PxColor::WHITE,
                                          const rt::Dynamic& lineStyle = {}, const rt::Dynamic& drawStyle = {});
    // -1 for the centre takes the frame's centre; a radius below 1 is half the
    // frame's smaller side.
    static SpriteRef drawCircle(const SpriteRef& sprite, double x = -1, double y = -1, double radius = -1,
                                uint32_t fillColor = PxColor::WHITE, const rt::Dynamic& lineStyle = {},
                                const rt::Dynamic& drawStyle = {});
    static SpriteRef drawEllipse(const SpriteRef& sprite, double x, double y, double width, double height,
                                 uint32_t fillColor = PxColor::WHITE, const rt::Dynamic& lineStyle = {},
                                 const rt::Dynamic& drawStyle = {});
    // Apex at the top centre, base as wide as the triangle is high.
    static SpriteRef drawTriangle(const SpriteRef& sprite, double x, double y, double height,
                                  uint32_t fillColor = PxColor::WHITE, const rt::Dynamic& lineStyle = {},
                                  const rt::Dynamic& drawStyle = {});
    // vertices: a script array of points, only read. The outline stays open
    // between the last vertex and the first; the fill closes the area. Fewer
    // than one point draws nothing.
    static SpriteRef drawPolygon(const SpriteRef& sprite, const rt::Ref<rt::Array>& vertices,
                                 uint32_t fillColor = PxColor::WHITE, const rt::Dynamic& lineStyle = {},
                                 const rt::Dynamic& drawStyle = {});

    // --- building blocks ------------------------------------------------------------
    static void beginDraw(uint32_t fillColor, const rt::Dynamic& lineStyle = {});
    static SpriteRef endDraw(const SpriteRef& sprite, const rt::Dynamic& drawStyle = {});
    // Renders the surface over the sprite's bitmap and marks the sprite dirty.
    static SpriteRef updateSpriteGraphic(const SpriteRef& sprite, const rt::Dynamic& drawStyle = {});
    // Outlines default to black; thickness 1, no pixel hinting and miter limit
    // 3 are written into the record.
    static void setLineStyle(const rt::Dynamic& lineStyle);
    // Lines and curves default to white, one pixel wide (written back).
    static rt::Dynamic getDefaultLineStyle(const rt::Dynamic& lineStyle = {});

    // --- bitmaps ----------------------------------------------------------------------
    // Replaces every pixel of the sprite's graphic.
    static SpriteRef fill(const SpriteRef& sprite, uint32_t fillColor);
    // source and mask: whatever PxAssets::resolveBitmapData takes. Null when
    // either does not resolve (the output is left alone).
    static SpriteRef alphaMask(const SpriteRef& output, const rt::Dynamic& source, const rt::Dynamic& mask);
    // The sprite's graphic with the mask's alpha over the sprite's hitbox.
    static SpriteRef alphaMaskPxSprite(const SpriteRef& sprite, const SpriteRef& mask, const SpriteRef& output);

    // --- placement ----------------------------------------------------------------------
    // Wraps around the game area: out through the left or top once half the
    // frame is past the edge, through the right or bottom once all of it is.
    static SpriteRef screenWrap(const SpriteRef& sprite, bool left = true, bool right = true, bool top = true,
                                bool bottom = true);
    // Keeps the frame inside the range; a maximum of 0 or less is the game
    // size. An inverted range ends at the upper bound.
    static SpriteRef bound(const SpriteRef& sprite, double minX = 0, double maxX = 0, double minY = 0,
                           double maxY = 0);
    // Keep the screen bounds inside the camera's view, or bring bounds wholly
    // past an edge in at the opposite one. A null camera is PxG::camera.
    static SpriteRef cameraBound(const SpriteRef& sprite, PxCamera* camera = nullptr,
                                 int32_t edges = PxDirectionFlags::ANY);
    static SpriteRef cameraWrap(const SpriteRef& sprite, PxCamera* camera = nullptr,
                                int32_t edges = PxDirectionFlags::ANY);
    // Lines the objects up in list order; a missing spacing leaves that axis
    // alone. With spaceFromBounds the gaps run between hitboxes, else from
    // left edge to left edge. A callback gets the positions instead of the
    // objects being moved. Null entries are passed over.
    static void space(const std::vector<ObjectRef>& objects, double startX, double startY,
                      std::optional<double> horizontalSpacing = std::nullopt,
                      std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                      SpaceCallback callback = nullptr);

    // --- effects --------------------------------------------------------------------------
    // Tweens alpha to 1 (from 0 with resetAlpha); nothing cancels an earlier fade.
    static SpriteRef fadeIn(const SpriteRef& sprite, double duration = 1, bool resetAlpha = false,
                            TweenCallback onComplete = nullptr);
    static SpriteRef fadeOut(const SpriteRef& sprite, double duration = 1, TweenCallback onComplete = nullptr);
    static void alphaTween(const SpriteRef& sprite, double value);
    static rt::Ref<PxFlicker> flicker(const ObjectRef& object, double duration = 1, double interval = 0.04,
                                      bool endVisibility = true, bool forceRestart = true,
                                      FlickerCallback completionCallback = nullptr,
                                      FlickerCallback progressCallback = nullptr);
    static bool isFlickering(const ObjectRef& object);
    static ObjectRef stopFlickering(const ObjectRef& object);

private:
    PxSpriteUtil() = default;
};
