/*
 * Draws vector shapes into sprites' bitmaps, and also masks, places, fades and flickers sprites. A
 * shape call completes its style record, passes through drawShape to beginDraw, which resets the
 * shared surface, adds its path, and ends in updateSpriteGraphic, which renders the surface into
 * the sprite's pixels and raises its dirty flag. Because that one surface is shared, a drawing
 * sequence has to finish before the next one begins. Placement code works on positions alone: the
 * camera rules share onCamera, which converts between view and sprite coordinates. Fades hand a
 * number tween a callback that sets alpha, and the registration at the end exposes the helpers to
 * scripts with their default arguments.
 */
#include "pixie/util/PxSpriteUtil.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxAssets.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using platform::CapsStyle;
using platform::JointStyle;
using platform::LineScaleMode;

// A field that is absent or null counts as missing alike: scripts write
// either.
bool missing(const rt::Anon& record, std::string_view name) { return record.get(name).isNull(); }
// Writes into the record itself, so the default stays there after the call and a record reused for
// another shape already carries it. A value that is present is kept, even one of the wrong kind.
void defaultTo(rt::Anon& record, std::string_view name, rt::Dynamic value) {
    if (missing(record, name)) record.set(name, std::move(value));
}

// The platform's style constants by index or by lower-case name; anything
// else leaves the platform's own default.
template <class E, size_t N>
std::optional<E> styleConstant(const rt::Dynamic& v, const std::array<const char*, N>& names) {
    // The cast relies on the names being listed in the order of the enum's values: index 2 in the
    // caps list is "square" and must also be the enum's third constant. The range test comes
    // first, so -1 or N falls through to the empty result instead of becoming an invalid enum
    // value.
    if (v.isInt() && v.asInt() >= 0 && static_cast<size_t>(v.asInt()) < N) return static_cast<E>(v.asInt());
    if (v.isString()) {
        for (size_t i = 0; i < N; ++i)
            if (v.asString() == names[i]) return static_cast<E>(i);
    }
    // An empty result lets the caller tell "not given or not understood" from a real constant, and
    // pick the fallback with value_or.
    return std::nullopt;
}

} // namespace

const rt::Ref<platform::Sprite>& PxSpriteUtil::flashGfxSprite() {
    // A function-local static is built on the first call, so no surface exists until something
    // draws, and the reference handed out stays valid between calls.
    static const rt::Ref<platform::Sprite> surface = rt::make<platform::Sprite>();
    return surface;
}

platform::Graphics& PxSpriteUtil::flashGfx() { return flashGfxSprite()->graphics(); }

// --- building blocks ------------------------------------------------------------------

void PxSpriteUtil::setLineStyle(const rt::Dynamic& lineStyle) {
    // A value that is not a record means no outline: no line style is issued, and the one in force
    // on the surface stays. After beginDraw has cleared the surface, that leaves the shape without
    // a stroke.
    rt::Anon* line = lineStyle.asAnon();
    if (!line) return;
    // Black is used here but not stored, unlike the three defaults below. A record that went
    // through getDefaultLineStyle already holds a colour, so this fallback does not apply to it. A
    // record used first by drawLine therefore keeps white when it is passed on to drawRect.
    const uint32_t color = missing(*line, "color") ? PxColor::BLACK : rt::fromDynamic<uint32_t>(line->get("color"));
    defaultTo(*line, "thickness", rt::Dynamic(1));
    defaultTo(*line, "pixelHinting", rt::Dynamic(false));
    defaultTo(*line, "miterLimit", rt::Dynamic(3));
    const auto scale = styleConstant<LineScaleMode>(line->get("scaleMode"),
                                                    std::array{"normal", "none", "vertical", "horizontal"});
    const auto caps = styleConstant<CapsStyle>(line->get("capsStyle"), std::array{"none", "round", "square"});
    const auto joints = styleConstant<JointStyle>(line->get("jointStyle"), std::array{"miter", "round", "bevel"});
    // The packed colour is split into RGB and an alpha from 0 to 1: 0x80FF0000 gives 0xFF0000 and
    // 128 / 255, about 0.5. Dividing by 255.0 matters, since integer division would turn every
    // alpha below 255 into 0.
    flashGfx().lineStyle(rt::fromDynamic<double>(line->get("thickness")), color & 0xFFFFFF, (color >> 24) / 255.0,
                         line->get("pixelHinting").asBool(), scale.value_or(LineScaleMode::NORMAL),
                         caps.value_or(CapsStyle::ROUND), joints.value_or(JointStyle::ROUND),
                         rt::fromDynamic<double>(line->get("miterLimit")));
}

rt::Dynamic PxSpriteUtil::getDefaultLineStyle(const rt::Dynamic& lineStyle) {
    // A given record is completed and returned as the same object; any other value is replaced by
    // a new record. The result is thus a record in both cases, which is why a line drawn without a
    // style still gets a stroke.
    rt::Dynamic line = lineStyle.asAnon() ? lineStyle : rt::newAnon();
    rt::Anon& record = *line.asAnon();
    defaultTo(record, "thickness", rt::Dynamic(1));
    defaultTo(record, "color", rt::toDynamic(PxColor::WHITE));
    return line;
}

// Starts a sequence that endDraw must close. The fill colour is split like the line colour:
// 0x4000FF00 fills with 0x00FF00 at alpha 64 / 255, about 0.25.
void PxSpriteUtil::beginDraw(uint32_t fillColor, const rt::Dynamic& lineStyle) {
    platform::Graphics& gfx = flashGfx();
    // Clearing comes before any styling, because it also drops the line and fill styles along with
    // the previous shape.
    gfx.clear();
    setLineStyle(lineStyle);
    // Only 0 skips the fill: a colour of alpha 0 still fills, invisibly.
    if (fillColor != PxColor::TRANSPARENT) gfx.beginFill(fillColor & 0xFFFFFF, (fillColor >> 24) / 255.0);
}

// The fill is closed before rendering so that the filled area is complete when the surface is
// drawn into the bitmap. The surface is not cleared here, so the same shape can be rendered into
// another sprite with a further updateSpriteGraphic call.
PxSpriteUtil::SpriteRef PxSpriteUtil::endDraw(const SpriteRef& sprite, const rt::Dynamic& drawStyle) {
    flashGfx().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

PxSpriteUtil::SpriteRef PxSpriteUtil::updateSpriteGraphic(const SpriteRef& sprite, const rt::Dynamic& drawStyle) {
    // The style is completed ahead of the sprite checks, so a caller's record receives its
    // smoothing value even when nothing is drawn.
    rt::Dynamic style = drawStyle.asAnon() ? drawStyle : rt::newAnon();
    rt::Anon& draw = *style.asAnon();
    defaultTo(draw, "smoothing", rt::Dynamic(false));
    if (!sprite) return sprite;
    rt::Ref<platform::BitmapData> pixels = sprite->get_pixels();
    if (!pixels) return sprite;

    // Storage for a converted PxRect. It sits at function level, not inside the branch, because
    // clipRect may point to it until draw has run.
    platform::Rectangle clip;
    const rt::Dynamic clipValue = draw.get("clipRect");
    // Both rectangle kinds are accepted. With neither, the pointer stays null and the drawing is
    // not clipped.
    const platform::Rectangle* clipRect = clipValue.as<platform::Rectangle>();
    if (auto* r = clipValue.as<PxRect>()) clipRect = &r->copyToFlash(clip);
    const rt::Dynamic blendValue = draw.get("blendMode");
    platform::BlendMode blend = platform::BlendMode::NORMAL;
    // Names go through the platform's own parser. Numbers are cast only from 0 to SUBTRACT, the
    // upper limit taken here; a number outside that range, or a value of another kind, leaves
    // NORMAL.
    if (blendValue.isString()) blend = platform::blendModeFromString(blendValue.asString());
    else if (blendValue.isInt() && blendValue.asInt() >= 0 && blendValue.asInt() <= int(platform::BlendMode::SUBTRACT))
        blend = static_cast<platform::BlendMode>(blendValue.asInt());
    // PxMatrix is a platform matrix; a value of another kind counts as none.
    pixels->draw(*flashGfxSprite(), draw.get("matrix").as<platform::Matrix>(),
                 draw.get("colorTransform").as<platform::ColorTransform>(), blend, clipRect,
                 draw.get("smoothing").asBool());
    // The bitmap was changed from outside the sprite, so the sprite has to be told. The early
    // returns above leave the flag as it was.
    sprite->dirty = true;
    return sprite;
}

// --- shapes -------------------------------------------------------------------------------

namespace {
// One drawing sequence: clear and style the surface, issue the shape, close
// the fill and render it over the sprite.
template <class Issue>
PxSpriteUtil::SpriteRef drawShape(const PxSpriteUtil::SpriteRef& sprite, uint32_t fillColor,
                                  const rt::Dynamic& lineStyle, const rt::Dynamic& drawStyle, Issue issue) {
    // A null sprite is not filtered out here: the surface is still cleared and drawn on, and
    // endDraw then gives null back. Callers that need the sprite's own measurements must check it
    // before they get this far.
    PxSpriteUtil::beginDraw(fillColor, lineStyle);
    issue(PxSpriteUtil::flashGfx());
    return PxSpriteUtil::endDraw(sprite, drawStyle);
}
} // namespace

PxSpriteUtil::SpriteRef PxSpriteUtil::drawLine(const SpriteRef& sprite, double startX, double startY, double endX,
                                               double endY, const rt::Dynamic& lineStyle,
                                               const rt::Dynamic& drawStyle) {
    // White is filled in before beginDraw reaches setLineStyle, which would otherwise pick black.
    // The fill is TRANSPARENT because a line encloses no area.
    const rt::Dynamic line = getDefaultLineStyle(lineStyle);
    return drawShape(sprite, PxColor::TRANSPARENT, line, drawStyle, [&](platform::Graphics& gfx) {
        gfx.moveTo(startX, startY);
        gfx.lineTo(endX, endY);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawCurve(const SpriteRef& sprite, double startX, double startY,
                                                double controlX, double controlY, double endX, double endY,
                                                uint32_t fillColor, const rt::Dynamic& lineStyle,
                                                const rt::Dynamic& drawStyle) {
    const rt::Dynamic line = getDefaultLineStyle(lineStyle);
    return drawShape(sprite, fillColor, line, drawStyle, [&](platform::Graphics& gfx) {
        // The pen is moved first because curveTo starts from the current position. The control
        // point bends the curve towards itself without lying on it. With a fill colour, the filled
        // area is closed by the straight line from end to start.
        gfx.moveTo(startX, startY);
        gfx.curveTo(controlX, controlY, endX, endY);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawRect(const SpriteRef& sprite, double x, double y, double width,
                                               double height, uint32_t fillColor, const rt::Dynamic& lineStyle,
                                               const rt::Dynamic& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        gfx.drawRect(x, y, width, height);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawRoundRect(const SpriteRef& sprite, double x, double y, double width,
                                                    double height, double ellipseWidth, double ellipseHeight,
                                                    uint32_t fillColor, const rt::Dynamic& lineStyle,
                                                    const rt::Dynamic& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        // Corners are described by the width and height of one ellipse shared by all four, whereas
        // drawRoundRectComplex takes a separate radius for each corner.
        gfx.drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawRoundRectComplex(const SpriteRef& sprite, double x, double y, double width,
                                                           double height, double topLeftRadius,
                                                           double topRightRadius, double bottomLeftRadius,
                                                           double bottomRightRadius, uint32_t fillColor,
                                                           const rt::Dynamic& lineStyle,
                                                           const rt::Dynamic& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        gfx.drawRoundRectComplex(x, y, width, height, topLeftRadius, topRightRadius, bottomLeftRadius,
                                 bottomRightRadius);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawCircle(const SpriteRef& sprite, double x, double y, double radius,
                                                 uint32_t fillColor, const rt::Dynamic& lineStyle,
                                                 const rt::Dynamic& drawStyle) {
    // Checked here, not left to updateSpriteGraphic, since the defaults below read the sprite.
    if (!sprite) return sprite;
    // Each coordinate is tested separately, so x can be given while y is centred. The value -1 is
    // reserved for this, so a circle cannot be centred exactly at -1; -1.5 is taken as an ordinary
    // position.
    if (x == -1 || y == -1) {
        auto midpoint = sprite->getGraphicMidpoint();
        // The midpoint is a world position, while the drawing uses coordinates inside the graphic,
        // so the sprite's position is subtracted. A sprite at x 100 with its midpoint at 116 gets
        // a centre of 16.
        if (x == -1) x = midpoint->x() - sprite->x;
        if (y == -1) y = midpoint->y() - sprite->y;
        // The point is a pooled object and goes back once both coordinates have been read; it must
        // not be used after this.
        midpoint->put();
    }
    // A 16 by 32 frame gives a radius of 8, the largest circle that fits when centred. Dividing by
    // 2.0 keeps the half for odd sizes: 15 gives 7.5.
    if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) / 2.0;
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        gfx.drawCircle(x, y, radius);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawEllipse(const SpriteRef& sprite, double x, double y, double width,
                                                  double height, uint32_t fillColor, const rt::Dynamic& lineStyle,
                                                  const rt::Dynamic& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        // Values pass straight through: -1 is an ordinary coordinate here, not a request for the
        // centre as in drawCircle.
        gfx.drawEllipse(x, y, width, height);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawTriangle(const SpriteRef& sprite, double x, double y, double height,
                                                   uint32_t fillColor, const rt::Dynamic& lineStyle,
                                                   const rt::Dynamic& drawStyle) {
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        // With x 0, y 0 and height 10 the path runs (5, 0), (10, 10), (0, 10) and back to (5, 0).
        // The last step returns to the apex so that the outline has all three sides; a fill alone
        // would close without it.
        gfx.moveTo(x + height / 2, y);
        gfx.lineTo(x + height, y + height);
        gfx.lineTo(x, y + height);
        gfx.lineTo(x + height / 2, y);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::drawPolygon(const SpriteRef& sprite, const rt::Ref<rt::Array>& vertices,
                                                  uint32_t fillColor, const rt::Dynamic& lineStyle,
                                                  const rt::Dynamic& drawStyle) {
    const size_t n = vertices ? vertices->items.size() : 0;
    // Returns before drawShape, so an empty or null list leaves the shared surface, the style
    // records and the dirty flag as they were.
    if (n == 0) return sprite;
    return drawShape(sprite, fillColor, lineStyle, drawStyle, [&](platform::Graphics& gfx) {
        // Cleared by the first entry that really is a point, not by index 0. Entries of other
        // kinds are skipped, so a list starting with null still begins its path at the first
        // usable vertex, and the neighbours of a skipped entry are joined directly.
        bool first = true;
        for (size_t i = 0; i < n; ++i) {
            auto* p = vertices->items[i].as<PxBasePoint>();
            if (!p) continue;
            if (first) gfx.moveTo(p->x(), p->y());
            else gfx.lineTo(p->x(), p->y());
            first = false;
        }
    });
}

// --- bitmaps --------------------------------------------------------------------------------

PxSpriteUtil::SpriteRef PxSpriteUtil::fill(const SpriteRef& sprite, uint32_t fillColor) {
    if (!sprite) return sprite;
    rt::Ref<platform::BitmapData> pixels = sprite->get_pixels();
    if (!pixels) return sprite;
    pixels->fillRect(pixels->rect(), fillColor);
    // When the graphic and the frame's pixels are one and the same bitmap, the fill has already
    // reached the frame, so no refresh is asked for.
    if (pixels != sprite->framePixels) sprite->dirty = true;
    return sprite;
}

namespace {
PxSpriteUtil::SpriteRef maskedCopy(const PxSpriteUtil::SpriteRef& output, const platform::BitmapData& source,
                                   const platform::BitmapData& mask, const platform::Rectangle& area) {
    // Working on a clone keeps the source bitmap unchanged for others that use it, and lets the
    // output be the same sprite as the source.
    rt::Ref<platform::BitmapData> copy = source.clone();
    // Alpha is replaced, not multiplied: a half-transparent source pixel under an opaque mask
    // pixel becomes opaque. Colours come from the source, and pixels outside the area keep the
    // source's alpha.
    copy->copyChannel(mask, area, platform::Point(0, 0), platform::ALPHA, platform::ALPHA);
    output->set_pixels(copy);
    return output;
}
} // namespace

PxSpriteUtil::SpriteRef PxSpriteUtil::alphaMask(const SpriteRef& output, const rt::Dynamic& source,
                                                const rt::Dynamic& mask) {
    rt::Ref<platform::BitmapData> data = PxAssets::resolveBitmapData(source);
    rt::Ref<platform::BitmapData> maskData = PxAssets::resolveBitmapData(mask);
    // Failure yields null even if an output was given, while alphaMaskPxSprite returns its output
    // in that case. Callers that chain on the result need to know which one they call.
    if (!data || !maskData || !output) return nullptr;
    return maskedCopy(output, *data, *maskData, platform::Rectangle(0, 0, data->width(), data->height()));
}

PxSpriteUtil::SpriteRef PxSpriteUtil::alphaMaskPxSprite(const SpriteRef& sprite, const SpriteRef& mask,
                                                        const SpriteRef& output) {
    if (!sprite || !mask || !output) return output;
    sprite->drawFrame();
    rt::Ref<platform::BitmapData> data = sprite->get_pixels();
    rt::Ref<platform::BitmapData> maskData = mask->get_pixels();
    if (!data || !maskData) return output;
    // The area is measured by the sprite's width and height, not the bitmap's. A 16 by 16 hitbox
    // on a 32 by 32 graphic has its mask applied to the top left quarter.
    return maskedCopy(output, *data, *maskData, platform::Rectangle(0, 0, sprite->width, sprite->height));
}

// --- placement ----------------------------------------------------------------------------

PxSpriteUtil::SpriteRef PxSpriteUtil::screenWrap(const SpriteRef& sprite, bool left, bool right, bool top,
                                                 bool bottom) {
    if (!sprite) return sprite;
    // A frame 32 wide leaves on the left at x -16, since -16 + 16 is 0, and its left edge is then
    // put at the game's width.
    if (left && sprite->x + sprite->frameWidth * 0.5 <= 0) sprite->set_x(PxG::width);
    else if (right && sprite->x >= PxG::width) sprite->set_x(0);
    if (top && sprite->y + sprite->frameHeight * 0.5 <= 0) sprite->set_y(PxG::height);
    else if (bottom && sprite->y >= PxG::height) sprite->set_y(0);
    return sprite;
}

PxSpriteUtil::SpriteRef PxSpriteUtil::bound(const SpriteRef& sprite, double minX, double maxX, double minY,
                                            double maxY) {
    if (!sprite) return sprite;
    if (maxX <= 0) maxX = PxG::width;
    if (maxY <= 0) maxY = PxG::height;
    // The position is that of the left edge, so the limit is lowered by the frame's size: a game
    // width of 640 and a frame of 32 allow x up to 608. This has to follow the replacement of a
    // zero maximum above.
    maxX -= sprite->frameWidth;
    maxY -= sprite->frameHeight;
    sprite->set_x(std::min(std::max(minX, sprite->x), maxX));
    sprite->set_y(std::min(std::max(minY, sprite->y), maxY));
    return sprite;
}

namespace {
// Runs a camera rule with the sprite's screen bounds and the camera's view
// (both from the rectangle pool, taken once) and the offset that turns a
// view position into a sprite position.
template <class Rule>
PxSpriteUtil::SpriteRef onCamera(const PxSpriteUtil::SpriteRef& sprite, PxCamera* camera, Rule rule) {
    if (!sprite) return sprite;
    if (!camera) camera = PxG::camera.get();
    if (!camera) return sprite;
    // Both rectangles are snapshots taken before the rule runs. Moving the sprite inside the rule
    // does not alter them, so the vertical tests still use the original bounds after a horizontal
    // move.
    rt::Ref<PxRect> bounds = sprite->getScreenBounds(nullptr, camera);
    rt::Ref<PxRect> view = camera->getViewRect();
    // A view position p puts the sprite at p + shift.
    rule(*bounds, *view, sprite->x - bounds->x, sprite->y - bounds->y);
    // The rectangles go back to the pool once the rule has returned, so a rule must not keep a
    // reference to either.
    bounds->put();
    view->put();
    return sprite;
}
} // namespace

PxSpriteUtil::SpriteRef PxSpriteUtil::cameraBound(const SpriteRef& sprite, PxCamera* camera, int32_t edges) {
    using D = PxDirectionFlags;
    return onCamera(sprite, camera, [&](const PxRect& b, const PxRect& v, double sx, double sy) {
        // Take a view from 0 to 320, bounds at 310 that are 20 wide and a sprite at x 390, so sx
        // is 80. The right edge at 330 is past 320, and the sprite moves to 320 + 80 - 20 = 380,
        // which puts its bounds at 300 to 320.
        if (D::has(edges, D::LEFT) && v.x > b.x) sprite->set_x(v.x + sx);
        else if (D::has(edges, D::RIGHT) && b.x + b.width > v.x + v.width) sprite->set_x(v.x + v.width + sx - b.width);
        if (D::has(edges, D::UP) && v.y > b.y) sprite->set_y(v.y + sy);
        else if (D::has(edges, D::DOWN) && b.y + b.height > v.y + v.height)
            sprite->set_y(v.y + v.height + sy - b.height);
    });
}

PxSpriteUtil::SpriteRef PxSpriteUtil::cameraWrap(const SpriteRef& sprite, PxCamera* camera, int32_t edges) {
    using D = PxDirectionFlags;
    return onCamera(sprite, camera, [&](const PxRect& b, const PxRect& v, double sx, double sy) {
        // Bounds that left on one side are placed just outside the opposite edge, touching it. The
        // comparisons are strict, so this touching position does not count as past the edge and a
        // second call without movement does not send the sprite back.
        if (D::has(edges, D::LEFT) && v.x > b.x + b.width) sprite->set_x(v.x + v.width + sx);
        else if (D::has(edges, D::RIGHT) && b.x > v.x + v.width) sprite->set_x(v.x + sx - b.width);
        if (D::has(edges, D::UP) && v.y > b.y + b.height) sprite->set_y(v.y + v.height + sy);
        else if (D::has(edges, D::DOWN) && b.y > v.y + v.height) sprite->set_y(v.y + sy - b.height);
    });
}

void PxSpriteUtil::space(const std::vector<ObjectRef>& objects, double startX, double startY,
                         std::optional<double> horizontalSpacing, std::optional<double> verticalSpacing,
                         bool spaceFromBounds, SpaceCallback callback) {
    bool first = true;
    // Position and size of the previous object in the row. The sizes stay 0 without
    // spaceFromBounds, which turns the sum below into a distance from left edge to left edge.
    double prevX = 0, prevY = 0, prevWidth = 0, prevHeight = 0;
    for (const ObjectRef& object : objects) {
        if (!object) continue;
        // The object's own position is the starting value, so an axis without spacing keeps it,
        // and a callback receives it unchanged for that axis.
        double x = object->x, y = object->y;
        if (first) {
            if (horizontalSpacing) {
                x = startX;
                if (spaceFromBounds) prevWidth = object->get_width();
            }
            if (verticalSpacing) {
                y = startY;
                if (spaceFromBounds) prevHeight = object->get_height();
            }
        } else {
            // With startX 10, spacing 5 and widths 20 and 30, the first three objects land at 10,
            // 35 and 70 when spacing from bounds, and at 10, 15 and 20 otherwise.
            if (horizontalSpacing) x = prevX + prevWidth + *horizontalSpacing;
            if (verticalSpacing) y = prevY + prevHeight + *verticalSpacing;
        }
        // The computed position is remembered, not the one read back, so the row continues evenly
        // even if a callback places the object elsewhere or not at all.
        prevX = x;
        prevY = y;
        if (callback) {
            callback(object.get(), x, y);
        } else {
            object->set_x(x);
            object->set_y(y);
        }
        // Sizes are read after the move or callback, so a resize made by the callback counts for
        // the next gap. The first object's size was already taken above, before its callback ran.
        if (!first && spaceFromBounds) {
            prevWidth = object->get_width();
            prevHeight = object->get_height();
        }
        first = false;
    }
}

// --- effects ------------------------------------------------------------------------------

namespace {
PxSpriteUtil::SpriteRef fadeTo(const PxSpriteUtil::SpriteRef& sprite, double to, double duration,
                               PxSpriteUtil::TweenCallback onComplete) {
    if (!sprite) return sprite;
    rt::Dynamic options = rt::newAnon({{"onComplete", rt::toDynamic(onComplete)}});
    // The callback holds its own reference to the sprite, which keeps the sprite alive for as long
    // as the tween keeps the callback.
    rt::Callback<void(double)> apply([sprite](double value) { PxSpriteUtil::alphaTween(sprite, value); });
    // The tween starts from the current alpha and takes the full duration whatever the distance:
    // fading from 0.5 to 1 in one second is half as fast as from 0.
    PxTween::num(sprite->alpha, to, duration, options, apply);
    return sprite;
}
} // namespace

PxSpriteUtil::SpriteRef PxSpriteUtil::fadeIn(const SpriteRef& sprite, double duration, bool resetAlpha,
                                             TweenCallback onComplete) {
    // Alpha has to be reset before fadeTo, which reads it as the starting value.
    if (sprite && resetAlpha) sprite->set_alpha(0);
    return fadeTo(sprite, 1, duration, onComplete);
}

PxSpriteUtil::SpriteRef PxSpriteUtil::fadeOut(const SpriteRef& sprite, double duration, TweenCallback onComplete) {
    return fadeTo(sprite, 0, duration, onComplete);
}

void PxSpriteUtil::alphaTween(const SpriteRef& sprite, double value) {
    if (sprite) sprite->set_alpha(value);
}

rt::Ref<PxFlicker> PxSpriteUtil::flicker(const ObjectRef& object, double duration, double interval,
                                         bool endVisibility, bool forceRestart, FlickerCallback completionCallback,
                                         FlickerCallback progressCallback) {
    return PxFlicker::flicker(object, duration, interval, endVisibility, forceRestart, completionCallback,
                              progressCallback);
}

bool PxSpriteUtil::isFlickering(const ObjectRef& object) { return PxFlicker::isFlickering(object); }

PxSpriteUtil::ObjectRef PxSpriteUtil::stopFlickering(const ObjectRef& object) {
    PxFlicker::stopFlickering(object);
    // Handing the object back allows calls to be chained, as the sprite helpers do.
    return object;
}

// --- by name ----------------------------------------------------------------------------------

PX_REGISTER(PxSpriteUtil, "pixie.util.PxSpriteUtil") {
    using U = PxSpriteUtil;
    r.staticOnly();
    r.staticProperty("flashGfxSprite", +[]() { return U::flashGfxSprite(); });
    // Scripts receive a counted reference to the graphics, whereas the C++ accessor returns a
    // plain one.
    r.staticProperty("flashGfx", +[]() { return U::flashGfxSprite()->graphicsRef(); });
    // Default lists fill the trailing parameters, so drawCircle's six cover everything after the
    // sprite. They repeat the defaults in the class declaration and must be changed together with
    // them, or scripts and C++ callers will behave differently.
    const rt::Dynamic none, t(true), f(false), one(1.0), minus(-1.0);
    // Script integers are signed 32-bit values, so a colour with a high alpha is passed as a
    // negative number: 0xFFFFFFFF becomes -1. The same bits come back when it is read as unsigned.
    const rt::Dynamic white(static_cast<int32_t>(PxColor::WHITE)), transparent(0);
    r.staticMethod("drawLine", &U::drawLine, {none, none});
    r.staticMethod("drawCurve", &U::drawCurve, {transparent, none, none});
    r.staticMethod("drawRect", &U::drawRect, {white, none, none});
    r.staticMethod("drawRoundRect", &U::drawRoundRect, {white, none, none});
    r.staticMethod("drawRoundRectComplex", &U::drawRoundRectComplex, {white, none, none});
    r.staticMethod("drawCircle", &U::drawCircle, {minus, minus, minus, white, none, none});
    r.staticMethod("drawEllipse", &U::drawEllipse, {white, none, none});
    r.staticMethod("drawTriangle", &U::drawTriangle, {white, none, none});
    r.staticMethod("drawPolygon", &U::drawPolygon, {white, none, none});
    r.staticMethod("beginDraw", &U::beginDraw, {none});
    r.staticMethod("endDraw", &U::endDraw, {none});
    r.staticMethod("updateSpriteGraphic", &U::updateSpriteGraphic, {none});
    r.staticMethod("setLineStyle", &U::setLineStyle);
    r.staticMethod("getDefaultLineStyle", &U::getDefaultLineStyle, {none});
    r.staticMethod("fill", &U::fill);
    r.staticMethod("alphaMask", &U::alphaMask);
    r.staticMethod("alphaMaskPxSprite", &U::alphaMaskPxSprite);
    r.staticMethod("screenWrap", &U::screenWrap, {t, t, t, t});
    // The zero maxima stand for the game's size, looked up when bound runs and not when the
    // default is registered.
    r.staticMethod("bound", &U::bound, {rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0), rt::Dynamic(0.0)});
    // The empty camera reaches onCamera as null, which selects the default camera at the time of
    // the call.
    r.staticMethod("cameraBound", &U::cameraBound, {none, rt::Dynamic(PxDirectionFlags::ANY)});
    r.staticMethod("cameraWrap", &U::cameraWrap, {none, rt::Dynamic(PxDirectionFlags::ANY)});
    // Empty spacings arrive as absent optionals, which differ from 0: absent leaves the axis
    // alone, while 0 packs the objects together.
    r.staticMethod("space", &U::space, {none, none, f, none});
    r.staticMethod("fadeIn", &U::fadeIn, {one, f, none});
    r.staticMethod("fadeOut", &U::fadeOut, {one, none});
    r.staticMethod("alphaTween", &U::alphaTween);
    r.staticMethod("flicker", &U::flicker, {one, rt::Dynamic(0.04), t, t, none, none});
    r.staticMethod("isFlickering", &U::isFlickering);
    r.staticMethod("stopFlickering", &U::stopFlickering);
}
